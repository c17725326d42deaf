// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flashes the flash map places, in the order it draws them: by colour
// step, earliest first, and within a step in reading order, then slot order.

#include "time_colours.h"

#include "archive/archive_series.h"
#include "archive/instant.h"
#include "archive/time_spans.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kep {

// Where a flash lies on the map, in km from the site.
struct MapPoint {
    double x;  // east
    double y;  // north
};

// A placed flash of `distance` (hundredths of a km) and `direction` (degrees, finite).
MapPoint mapPoint(double distance, double direction);

// Every flash of a series that a map of one range places, with its point,
// in reading order, then slot order: worked out once for a chart, whose
// time range then changes with every step of a zoom.
class MapFlashes {
public:
    MapFlashes(const ArchiveSeries& series, double rangeKm);

    std::size_t size() const { return flashes_.size(); }
    std::size_t readingOf(std::size_t k) const { return flashes_[k] / 4; }
    std::size_t slotOf(std::size_t k) const { return flashes_[k] % 4; }
    MapPoint pointOf(std::size_t k) const { return points_[k]; }
    // The first placed flash of reading `reading` or of a later one.
    std::size_t firstFrom(std::size_t reading) const;

private:
    // Reading index * 4 + slot index: a series in memory holds far fewer than 2^30 readings.
    std::vector<std::uint32_t> flashes_;
    std::vector<MapPoint> points_;
};

class PlacedFlashes {
public:
    // The flashes of `flashes` (of `series`) logged from `from` to `to`; they
    // lie among the readings of `candidates` (TimeSpans::around).
    PlacedFlashes(const ArchiveSeries& series, const MapFlashes& flashes, Instant from, Instant to,
                  const ReadingSpans& candidates);

    // Calls `visit(reading, slot index, point)` for each flash of colour step `step`, in drawing order.
    template <typename Visit>
    void forEachOfStep(int step, Visit visit) const
    {
        for (std::uint32_t k = starts_[std::size_t(step)]; k < starts_[std::size_t(step) + 1]; ++k) {
            const std::size_t flash = order_[k];
            visit(flashes_.readingOf(flash), flashes_.slotOf(flash), flashes_.pointOf(flash));
        }
    }

private:
    const MapFlashes& flashes_;
    // Indices into flashes_, step by step: step k holds order_[starts_[k]] to order_[starts_[k + 1] - 1].
    std::vector<std::uint32_t> order_;
    std::array<std::uint32_t, timeColourCount + 1> starts_{};
};

} // namespace kep
