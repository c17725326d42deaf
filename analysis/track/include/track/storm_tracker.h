// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The storm's track: the flashes of the last P minutes grouped into storm
// cells, each cell's centre followed in time, and when its near edge is
// expected within the stop radius. Causal: what it says at an instant comes
// from the flashes up to that instant alone, so the live present and a pass
// over the archive use the same code.

#include "timeline/flashes.h"

#include "archive/instant.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kep {

// P: the tracks are made of the flashes of the last P minutes.
inline constexpr int defaultTrackMinutes = 30;
inline constexpr int minTrackMinutes = 15;
inline constexpr int maxTrackMinutes = 180;
// T: the approach alarm is raised when a cell's near edge is expected within
// R in at most T minutes.
inline constexpr int defaultApproachMinutes = 15;
inline constexpr int minApproachMinutes = 1;
inline constexpr int maxApproachMinutes = 120;

struct TrackRule {
    int trackMinutes = defaultTrackMinutes;        // P, 15 to 180
    int approachMinutes = defaultApproachMinutes;  // T, 1 to 120

    bool operator==(const TrackRule&) const = default;
};

// Throws Failure unless P and T lie in their ranges.
void checkTrackRule(const TrackRule& rule);

// How the tracker works; the numbers are the system's own, not options.
//
// A flash of distance d km and direction b (archive/bearings.h) is placed at
// x = d sin b (km east), y = d cos b (km north); one without a finite
// direction, or at a distance of 0 or less, is not placed.
//
// Cells: a placed flash joins the cell it most likely belongs to, among
// those whose centre, as predicted at the flash's time, lies within 3 of
// the cell's scatters of it and whose last flash came at most 10 minutes
// before; otherwise it starts a cell. Offsets are taken radially (as the
// logarithm of the distances' ratio: a range errs by a factor) and across.
// The scatter is the cell's own (the root mean square of its flashes'
// offsets from the prediction, each way at least 2 km) once it holds 8
// flashes; before that what detectors show, 30 % of the distance plus 3 km
// radially and 26 % (15 degrees) plus 3 km across. Two cells whose centres
// come within 2 scatters of the larger's become one.
//
// The centre against time: the flashes fall into 2-minute bins of the clock;
// each bin's centre is the median of its flashes' x and of their y, at their
// mean time; the bins' centres are fitted with a straight line in x and in y
// against time by least squares, each bin weighted by its flashes.
//
// No track while a cell holds fewer than 8 flashes in the period, its
// flashes span less than 10 minutes, or they fall in fewer than 3 bins.
//
// The near edge: detectors' ranges scatter by about 30 % and a cell is not a
// point, so a storm's flashes come well inside its centre's distance. The
// near edge is the centre's distance times the ratio of the cell's nearest
// flash of the period to the fitted centre's distance at its bin's mean time
// (against a centre at least 5 km away). The ETA is when the near edge,
// moving with the centre, first reaches R: now when it lies within R
// already, however the cell moves; nothing when the centre closes at less
// than 2 km/h, when the line passes too far from the site for the edge to
// reach R, beyond 3 hours, or while the cell's velocity is not known to
// within 15 km/h (one standard error).
inline constexpr int minTrackFlashes = 8;
inline constexpr int minTrackSpanMinutes = 10;
inline constexpr int minTrackBins = 3;
inline constexpr int trackBinSeconds = 120;
inline constexpr int cellGapMinutes = 10;
inline constexpr double minClosingKmh = 2;
inline constexpr double maxSpeedPlusMinusKmh = 15;
inline constexpr int etaHorizonMinutes = 180;

// What is known of one storm cell at an instant.
struct CellTrack {
    std::uint64_t cell = 0;  // the cell's number, from 1 in the order cells formed; it stays with the cell
    Instant at;              // the instant the track speaks of
    std::int64_t flashes = 0;      // the cell's flashes in the period
    std::int64_t spanSeconds = 0;  // from its first to its last flash in the period
    double eastKm = 0;       // the fitted centre at `at`
    double northKm = 0;
    double distanceKm = 0;   // of the centre
    double bearing = 0;      // of the centre, degrees clockwise from north in [0, 360)
    double speedKmh = 0;     // of the centre over the ground
    double speedPlusMinusKmh = 0;  // the velocity's uncertainty, one standard error
    double heading = 0;      // where the centre moves to, degrees clockwise from north in [0, 360)
    double closingKmh = 0;   // how fast the centre's distance shrinks; below 0 when it moves away
    double nearEdgeKm = 0;   // the distance of the cell's near edge now
    std::optional<Instant> eta;  // when the near edge is expected within R; nothing when it is not
    double etaPlusMinusMinutes = 0;  // the ETA's uncertainty, one standard error; 0 without an ETA

    // The near edge is expected within R.
    bool approaching() const { return eta.has_value(); }
};

// The cells of the flashes handed in, and their tracks on request. A watch
// round adds its new flashes and asks for the tracks at its instant: the work
// grows with the new flashes and the size of the cells, not with the day.
class StormTracker {
public:
    // `radiusKm` is R, the stop radius, above 0; throws Failure for a rule out of its ranges.
    StormTracker(const TrackRule& rule, double radiusKm);
    ~StormTracker();
    StormTracker(StormTracker&&) noexcept;
    StormTracker& operator=(StormTracker&&) noexcept;

    // Adds a flash, as they come: in time order, or late by less than P (a
    // late one joins the cell it would have). One whose bin has left the
    // period at the last update is left out, and one that cannot be placed.
    void add(const Flash& flash);

    // The tracks at `now` (no earlier than the flashes added): first the
    // period moves on, leaving out the bins that end at `now` - P or before
    // (the flashes of the last P minutes are kept, with the rest of the bin
    // the period begins in); then the tracks of the cells that have one, by
    // cell number. Valid until the next call.
    const std::vector<CellTrack>& update(Instant now);

    // The cells that hold flashes, tracked or not.
    std::size_t cellCount() const;

    // Forgets every flash and cell; cell numbers go on from where they were.
    void clear();

private:
    class Cells;
    std::unique_ptr<Cells> cells_;
};

// The approaching track whose ETA comes first (the nearest edge on a tie);
// nothing when none approaches.
const CellTrack* firstToArrive(const std::vector<CellTrack>& tracks);

} // namespace kep
