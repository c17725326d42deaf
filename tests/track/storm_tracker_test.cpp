// SPDX-License-Identifier: GPL-3.0-or-later
// The storm's track against storms whose motion is known: straight tracks at
// set speeds and headings, with and without a detector's noise, two cells at
// once, a storm passing at twice the stop radius, and cells too small or too
// short to track.

#include "track/storm_tracker.h"

#include "track_feed.h"

#include "archive/failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace kep {
namespace {

using test::bearingOfVector;
using test::degreesBetween;

constexpr double R = 18.52;
// 2023-01-01 00:00:00.
constexpr std::int64_t midnight = 19358 * 86400LL;

bench::StormTrack storm(double east, double north, double velocityEast, double velocityNorth, double hours)
{
    bench::StormTrack s;
    s.born = midnight;
    s.dies = midnight + std::int64_t(hours * 3600);
    s.east = east;
    s.north = north;
    s.velocityEast = velocityEast;
    s.velocityNorth = velocityNorth;
    s.cellRadius = 3;
    s.peakChance = 0.17;
    return s;
}

// The track whose centre lies nearest `east`, `north`; nothing when none lies within `withinKm`.
const CellTrack* nearestTrack(const std::vector<CellTrack>& tracks, double east, double north, double withinKm)
{
    const CellTrack* nearest = nullptr;
    double best = withinKm;
    for (const CellTrack& track : tracks) {
        const double off = std::hypot(track.eastKm - east, track.northKm - north);
        if (off <= best) {
            best = off;
            nearest = &track;
        }
    }
    return nearest;
}

// How far a track is from its storm's truth at its instant.
struct Misfit {
    double speedShare;  // |speed - true| / true
    double headingDegrees;
    double bearingDegrees;
    double distanceShare;
};

Misfit misfitOf(const CellTrack& track, const bench::StormTrack& truth)
{
    const auto [east, north] = truth.centreAt(track.at.seconds);
    const double speed = std::hypot(truth.velocityEast, truth.velocityNorth);
    const double distance = std::hypot(east, north);
    return {std::fabs(track.speedKmh - speed) / speed,
            degreesBetween(track.heading, bearingOfVector(truth.velocityEast, truth.velocityNorth)),
            degreesBetween(track.bearing, bearingOfVector(east, north)),
            std::fabs(track.distanceKm - distance) / distance};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? NAN : values[values.size() / 2];
}

// How far the tracks of a storm may be off, as the median over its rounds.
struct Tolerance {
    double speedShare, headingDegrees, bearingDegrees, distanceShare;
};
constexpr Tolerance clean{0.10, 10, 5, 0.10};
constexpr Tolerance noisy{0.25, 20, 10, 0.20};
constexpr bench::DetectorNoise detectorNoise{0.3, 15};

TEST(StormTracker, StraightTracksAtSetSpeedsAndHeadings)
{
    struct Case {
        const char* name;
        bench::StormTrack truth;
        bench::DetectorNoise noise;
        Tolerance tolerance;
    };
    const double diagonal = std::sqrt(0.5);
    const Case cases[] = {
        {"from the west at 40 km/h", storm(-90, 5, 40, 0, 3), {}, clean},
        {"from the north-east at 20 km/h", storm(60, 60, -20 * diagonal, -20 * diagonal, 4), {}, clean},
        {"from the south at 60 km/h, passing 10 km east", storm(10, -90, 0, 60, 2), {}, clean},
        {"from the south-west at 35 km/h, range 30 % and bearing 15 degrees off",
         storm(-65, -65, 35 * diagonal, 35 * diagonal, 3), detectorNoise, noisy},
        {"from the east at 25 km/h, range 30 % and bearing 15 degrees off", storm(85, -8, -25, 0, 4), detectorNoise,
         noisy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StormTracker tracker(TrackRule{}, R);
        const Instant from{midnight}, to{c.truth.dies};
        const std::vector<Flash> flashes = test::stormFlashes({c.truth}, from, to, c.noise);
        // Each round while the centre comes in from 50 to 25 km: the track near it, and no other.
        std::vector<double> speed, heading, bearing, distance;
        int rounds = 0, alone = 0;
        test::trackRounds(tracker, flashes, from, to, 60, [&](Instant now, const std::vector<CellTrack>& tracks) {
            const auto [east, north] = c.truth.centreAt(now.seconds);
            const bool closing = east * c.truth.velocityEast + north * c.truth.velocityNorth < 0;
            if (std::hypot(east, north) > 50 || std::hypot(east, north) < 25 || !closing)
                return;
            ++rounds;
            const CellTrack* track = nearestTrack(tracks, east, north, 15);
            if (!track)
                return;
            alone += std::count_if(tracks.begin(), tracks.end(), [&](const CellTrack& t) {
                         return std::hypot(t.eastKm - east, t.northKm - north) < 20;
                     }) == 1;
            const Misfit off = misfitOf(*track, c.truth);
            speed.push_back(off.speedShare);
            heading.push_back(off.headingDegrees);
            bearing.push_back(off.bearingDegrees);
            distance.push_back(off.distanceShare);
            EXPECT_GT(track->closingKmh, 0);
            EXPECT_LT(track->nearEdgeKm, track->distanceKm);
        });
        ASSERT_GT(rounds, 20);
        // Tracked in every round, as one cell.
        EXPECT_EQ(int(speed.size()), rounds);
        EXPECT_EQ(alone, rounds);
        EXPECT_LE(median(speed), c.tolerance.speedShare);
        EXPECT_LE(median(heading), c.tolerance.headingDegrees);
        EXPECT_LE(median(bearing), c.tolerance.bearingDegrees);
        EXPECT_LE(median(distance), c.tolerance.distanceShare);
    }
}

TEST(StormTracker, ApproachingStormGetsAnEtaBeforeItsFlashesComeWithinR)
{
    // Straight at the site from the west at 40 km/h: its centre reaches R after
    // (90 - 18.52) / 40 hours, its flashes, scattered by 3 km, a little before.
    const bench::StormTrack truth = storm(-90, 0, 40, 0, 3);
    const Instant from{midnight}, to{midnight + 3 * 3600};
    const std::vector<Flash> flashes = test::stormFlashes({truth}, from, to);
    const auto firstClose = std::find_if(flashes.begin(), flashes.end(), [](const Flash& f) { return f.km <= R; });
    ASSERT_NE(firstClose, flashes.end());
    StormTracker tracker(TrackRule{}, R);
    std::optional<Instant> etaAt15Minutes;
    const std::int64_t fifteenBefore = firstClose->time.seconds - firstClose->time.seconds % 60 - 15 * 60;
    test::trackRounds(tracker, flashes, from, firstClose->time, 60,
                      [&](Instant now, const std::vector<CellTrack>& tracks) {
                          if (now.seconds == fifteenBefore && tracks.size() == 1)
                              etaAt15Minutes = tracks.front().eta;
                      });
    // Asked 15 to 16 minutes before the first close flash, the ETA lies within 5 minutes of it.
    ASSERT_TRUE(etaAt15Minutes);
    EXPECT_NEAR(double(etaAt15Minutes->seconds - firstClose->time.seconds) / 60, 0, 5);
}

TEST(StormTracker, TwoCellsAtOnceAreTrackedApart)
{
    // One from the west going east, one from the north-east going south-west, at once.
    const double diagonal = std::sqrt(0.5);
    const std::vector<bench::StormTrack> truths{storm(-80, 10, 40, 0, 2.5),
                                                storm(55, 55, -30 * diagonal, -30 * diagonal, 2.5)};
    const Instant from{midnight}, to{midnight + 2 * 3600};
    StormTracker tracker(TrackRule{}, R);
    std::vector<std::optional<std::uint64_t>> cells(truths.size());
    int looked = 0;
    test::trackRounds(tracker, test::stormFlashes(truths, from, to), from, to, 60,
                      [&](Instant now, const std::vector<CellTrack>& tracks) {
                          // From 50 minutes on both have been flashing long enough.
                          if (now.seconds < midnight + 50 * 60 || now.seconds % 600 != 0)
                              return;
                          ++looked;
                          for (std::size_t i = 0; i < truths.size(); ++i) {
                              SCOPED_TRACE("storm " + std::to_string(i + 1) + " at minute "
                                           + std::to_string((now.seconds - midnight) / 60));
                              const auto [east, north] = truths[i].centreAt(now.seconds);
                              const CellTrack* track = nearestTrack(tracks, east, north, 12);
                              ASSERT_TRUE(track);
                              const Misfit off = misfitOf(*track, truths[i]);
                              EXPECT_LE(off.speedShare, clean.speedShare);
                              EXPECT_LE(off.headingDegrees, clean.headingDegrees);
                              // A cell keeps its number from round to round.
                              if (cells[i]) {
                                  EXPECT_EQ(track->cell, *cells[i]);
                              }
                              cells[i] = track->cell;
                          }
                          EXPECT_NE(cells[0], cells[1]);
                      });
    EXPECT_EQ(looked, 7);
}

TEST(StormTracker, StormPassingAtTwiceTheRadiusNeverArrives)
{
    // Nearest point 2R north of the site, passing west to east at 40 km/h, clean.
    const bench::StormTrack truth = storm(-90, 2 * R, 40, 0, 4.5);
    const Instant from{midnight}, to{truth.dies};
    const std::vector<Flash> flashes = test::stormFlashes({truth}, from, to);
    ASSERT_TRUE(std::none_of(flashes.begin(), flashes.end(), [](const Flash& f) { return f.km <= R; }));
    StormTracker tracker(TrackRule{}, R);
    int tracked = 0;
    test::trackRounds(tracker, flashes, from, to, 60, [&](Instant now, const std::vector<CellTrack>& tracks) {
        tracked += tracks.empty() ? 0 : 1;
        for (const CellTrack& track : tracks)
            EXPECT_FALSE(track.approaching()) << "an ETA at minute " << (now.seconds - midnight) / 60 << ", near edge "
                                              << track.nearEdgeKm << " km";
    });
    EXPECT_GT(tracked, 120);
}

TEST(StormTracker, NoTrackForTooFewFlashesOrTooShortASpan)
{
    struct Case {
        const char* name;
        std::vector<int> seconds;  // of the flashes, 20 km north-west, moving in from 30 km
        bool tracked;
    };
    const auto spread = [](int count, int span) {
        std::vector<int> at;
        for (int i = 0; i < count; ++i)
            at.push_back(count == 1 ? 0 : i * span / (count - 1));
        return at;
    };
    const Case cases[] = {
        {"7 flashes over 20 minutes", spread(7, 1200), false},
        {"30 flashes over 9 minutes", spread(30, 540), false},
        {"9 flashes in 2 bins 10 minutes apart", {0, 10, 20, 30, 40, 600, 610, 620, 630}, false},
        {"8 flashes over 10 minutes in 8 bins", spread(8, 600), true},
        {"40 flashes over 25 minutes", spread(40, 1500), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StormTracker tracker(TrackRule{}, R);
        for (int s : c.seconds)
            tracker.add({30 - 0.01 * s, Instant{midnight + s}, 315});
        const Instant now{midnight + c.seconds.back()};
        const std::vector<CellTrack>& tracks = tracker.update(now);
        EXPECT_EQ(tracker.cellCount(), 1u);
        ASSERT_EQ(tracks.size(), c.tracked ? 1u : 0u);
        if (c.tracked) {
            EXPECT_NEAR(tracks.front().bearing, 315, 1);
            EXPECT_NEAR(tracks.front().speedKmh, 36, 3);
            EXPECT_NEAR(tracks.front().closingKmh, 36, 3);
        }
    }
}

TEST(StormTracker, PlacesFlashesAsTheMapReadsDirections)
{
    struct Case {
        const char* name;
        double km;
        double direction;
        bool placed;
        double bearing;
    };
    const Case cases[] = {
        {"east", 30, 90, true, 90},
        {"a direction beyond 360", 30, 450, true, 90},
        {"a negative direction", 30, -90, true, 270},
        {"no direction", 30, std::nan(""), false, 0},
        {"a negative distance", -30, 90, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StormTracker tracker(TrackRule{}, R);
        for (int s = 0; s <= 900; s += 60)
            tracker.add({c.km, Instant{midnight + s}, c.direction});
        const std::vector<CellTrack>& tracks = tracker.update(Instant{midnight + 900});
        ASSERT_EQ(tracks.size(), c.placed ? 1u : 0u);
        if (c.placed) {
            EXPECT_NEAR(tracks.front().bearing, c.bearing, 1e-6);
            EXPECT_NEAR(tracks.front().distanceKm, 30, 1e-6);
            // A cell that stands still closes at no speed: no ETA, its edge 30 km out.
            EXPECT_NEAR(tracks.front().speedKmh, 0, 1e-6);
            EXPECT_FALSE(tracks.front().approaching());
        }
    }
}

TEST(StormTracker, FlashesLeaveThePeriodAndTheCellWithThem)
{
    StormTracker tracker(TrackRule{}, R);
    for (int s = 0; s <= 1200; s += 30)
        tracker.add({25, Instant{midnight + s}, 180});
    EXPECT_EQ(tracker.update(Instant{midnight + 1200}).size(), 1u);
    // 30 minutes after the last flash, in whole 2-minute bins, none is left.
    EXPECT_EQ(tracker.update(Instant{midnight + 1200 + 30 * 60 + 120}).size(), 0u);
    EXPECT_EQ(tracker.cellCount(), 0u);
    // A flash older than the period is left out.
    tracker.add({25, Instant{midnight + 600}, 180});
    EXPECT_EQ(tracker.cellCount(), 0u);
}

TEST(StormTracker, RefusesARuleOutOfItsRanges)
{
    struct Case {
        const char* name;
        TrackRule rule;
        double radiusKm;
    };
    const Case cases[] = {
        {"P below 15", {14, 15}, R},  {"P above 180", {181, 15}, R}, {"T below 1", {30, 0}, R},
        {"T above 120", {30, 121}, R}, {"R of 0", {30, 15}, 0},       {"R not a number", {30, 15}, std::nan("")},
    };
    for (const Case& c : cases)
        EXPECT_THROW(StormTracker(c.rule, c.radiusKm), Failure) << c.name;
}

} // namespace
} // namespace kep
