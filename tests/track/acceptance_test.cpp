// SPDX-License-Identifier: GPL-3.0-or-later
// The approach alarm on generated archives of many storms: it warns at least
// 5 minutes ahead of most stops with few false alarms, and the tracks it is
// raised from move as the storms do.

#include "safety/warning_performance.h"
#include "test_support/storm_series.h"

#include "track_feed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>
#include <vector>

namespace kep {
namespace {

using test::bearingOfVector;
using test::degreesBetween;

// 2023-01-01 00:00:00.
constexpr std::int64_t midnight = 19358 * 86400LL;

// Storms that come from beyond the detector's reach: each forms 95 km out
// on a straight track past the site (nearest 0 to 60 km), at 15 to 60 km/h,
// and fades 30 to 80 km beyond its nearest point; the next forms 1 to 4
// hours after. A site can be warned only of storms it sees coming; the
// storms of kep-archive-gen also form close by, so that some stops begin
// with a cell's first flashes.
std::vector<bench::StormTrack> farStorms(int count, std::uint64_t seed)
{
    bench::Random random(seed);
    std::vector<bench::StormTrack> storms;
    std::int64_t t = midnight;
    for (int i = 0; i < count; ++i) {
        const double nearest = random.uniform(0.0, 60.0);
        const double bearing = random.uniform(0.0, 2 * std::numbers::pi);
        const double way = random.uniform() < 0.5 ? 1.0 : -1.0;
        const double headingEast = way * std::cos(bearing), headingNorth = -way * std::sin(bearing);
        const double speed = random.uniform(15.0, 60.0);
        const double alongBorn = -std::sqrt(95.0 * 95.0 - nearest * nearest);
        const double alongDies = random.uniform(30.0, 80.0);
        bench::StormTrack s;
        s.born = t;
        s.dies = t + std::int64_t((alongDies - alongBorn) / speed * 3600);
        s.east = nearest * std::sin(bearing) + headingEast * alongBorn;
        s.north = nearest * std::cos(bearing) + headingNorth * alongBorn;
        s.velocityEast = headingEast * speed;
        s.velocityNorth = headingNorth * speed;
        s.cellRadius = random.uniform(2.0, 6.0);
        s.peakChance = random.uniform(0.055, 0.285);
        storms.push_back(s);
        t = s.dies + std::int64_t(random.uniform(1.0, 4.0) * 3600);
    }
    return storms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? NAN : values[values.size() / 2];
}

TEST(ApproachAlarmAcceptance, WarnsOfMostStopsWithFewFalseAlarms)
{
    struct Case {
        const char* name;
        bool farStorms;  // else kep-archive-gen's own storms, 30 days of seed 7
        bench::DetectorNoise noise;
    };
    const Case cases[] = {
        {"60 storms from afar, exact detector", true, {}},
        {"60 storms from afar, range 30 % and bearing 15 degrees off", true, {0.3, 15}},
        {"30 days of generated storms, exact detector", false, {}},
        {"30 days of generated storms, range 30 % and bearing 15 degrees off", false, {0.3, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<bench::StormTrack> given = c.farStorms ? farStorms(60, 11) : std::vector<bench::StormTrack>{};
        bench::StormModel model =
            c.farStorms ? bench::StormModel(5, 1, given, c.noise) : bench::StormModel(7, 1, c.noise);
        const Instant from{midnight};
        const Instant to{c.farStorms ? given.back().dies + 3600 : midnight + 30 * 86400LL};
        const ArchiveSeries series = test::stormSeries(model, from, to, 1);
        // The first two hours read as the time before the window.
        const Instant t_start{from.seconds + 7200};
        const SafetyRule rule;
        const std::vector<StopEpisode> episodes = stopEpisodes(series, t_start, to, rule);
        const WarningPerformance performance = warningPerformance(series, t_start, to, rule, TrackRule{}, episodes);

        // Each alarm's track against the storm whose centre lay nearest it, among
        // those that flashed within the track's period.
        std::vector<double> speedShares, bearingDegrees;
        int close = 0;
        for (const ScoredAlarm& alarm : performance.alarms) {
            const CellTrack& track = alarm.alarm.track;
            const bench::StormTrack* truth = nullptr;
            double nearest = 1e9;
            for (const bench::StormTrack& s : model.truth()) {
                if (track.at.seconds < s.born || track.at.seconds > s.dies + defaultTrackMinutes * 60)
                    continue;
                const auto [east, north] = s.centreAt(track.at.seconds);
                if (std::hypot(east - track.eastKm, north - track.northKm) < nearest) {
                    nearest = std::hypot(east - track.eastKm, north - track.northKm);
                    truth = &s;
                }
            }
            ASSERT_TRUE(truth);
            const auto [east, north] = truth->centreAt(track.at.seconds);
            const double speed = std::hypot(truth->velocityEast, truth->velocityNorth);
            speedShares.push_back(std::fabs(track.speedKmh - speed) / speed);
            bearingDegrees.push_back(degreesBetween(track.bearing, bearingOfVector(east, north)));
            close += speedShares.back() <= 0.25 && bearingDegrees.back() <= 20 ? 1 : 0;
        }
        const WarningScore& score = performance.approach;
        std::cout << "[ figures  ] " << c.name << ": " << model.truth().size() << " storms, "
                  << scoreLine("approach alarm", score).toStdString() << "; median speed off by "
                  << median(speedShares) * 100 << " %, bearing by " << median(bearingDegrees) << " degrees; "
                  << close << " of " << performance.alarms.size() << " alarms within 25 % and 20 degrees\n";
        EXPECT_GE(score.stops, 20);
        ASSERT_TRUE(score.probabilityOfDetection() && score.falseAlarmRatio());
        EXPECT_GE(*score.probabilityOfDetection(), 0.8);
        EXPECT_LE(*score.falseAlarmRatio(), 0.3);
        EXPECT_LE(median(speedShares), 0.25);
        EXPECT_LE(median(bearingDegrees), 20);
        EXPECT_GE(close, int(performance.alarms.size()) * 6 / 10);
    }
}

// The alarms raised before an instant are those of the readings up to it:
// cutting the archive there changes none of them.
TEST(ApproachAlarmAcceptance, AlarmsUseOnlyTheReadingsUpToTheirInstant)
{
    const std::vector<bench::StormTrack> storms = farStorms(30, 11);
    bench::StormModel model(5, 1, storms, {0.3, 15});
    const Instant from{midnight};
    const Instant to{storms.back().dies + 3600};
    const ArchiveSeries whole = test::stormSeries(model, from, to, 1);
    const Instant t_start{from.seconds + 7200};
    const SafetyRule rule;
    const auto alarmsUpTo = [&](const ArchiveSeries& readings, Instant t_end) {
        return approachAlarms(readings, t_start, t_end, rule, TrackRule{},
                              stopEpisodes(readings, t_start, t_end, rule));
    };
    const std::vector<ApproachAlarm> all = alarmsUpTo(whole, to);
    ASSERT_GE(all.size(), 10u);
    for (const std::size_t cutAfter : {2u, 5u, 9u}) {
        // Half a minute before the next alarm, while its storm comes in.
        const Instant cut{all[cutAfter].raised.seconds - 30};
        SCOPED_TRACE("cut at " + formatInstant(cut, "%Y-%m-%d %H:%M:%S").toStdString());
        ArchiveSeries part = whole;
        keepReadingsBetween(part, from, cut);
        const std::vector<ApproachAlarm> before = alarmsUpTo(part, Instant{cut.seconds + 1});
        ASSERT_EQ(before.size(), cutAfter);
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(before[i].raised, all[i].raised);
            EXPECT_EQ(before[i].cell, all[i].cell);
            EXPECT_EQ(before[i].track.eta, all[i].track.eta);
            EXPECT_EQ(before[i].track.distanceKm, all[i].track.distanceKm);
        }
    }
}

} // namespace
} // namespace kep
