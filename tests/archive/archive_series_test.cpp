// SPDX-License-Identifier: GPL-3.0-or-later
// Series grown at their end and cut to a time range, as a live view keeps
// the readings of a trailing window.

#include "archive/archive_series.h"
#include "test_support/series.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace kep {
namespace {

// Base time of the tests below; the other times are written as seconds from here.
const Instant t0 = test::at(2014, 3, 5, 10, 0, 0);

Instant plus(std::int64_t seconds)
{
    return Instant{t0.seconds + seconds};
}

// A run stands for count readings, step seconds apart. run(0, 3, 10, 1) holds the readings at 0,
// 10 and 20 s, so a run that goes on from it must start at 30 s. A single reading has no spacing
// and is written with step 0.
LevelRun run(std::int64_t first, std::uint32_t count, std::uint16_t step, std::uint8_t level)
{
    return {plus(first), count, step, level};
}

// Runs as (seconds after t0, count, step, level), for comparing and printing.
std::vector<std::tuple<std::int64_t, std::uint32_t, int, int>> runsOf(const ArchiveSeries& series)
{
    std::vector<std::tuple<std::int64_t, std::uint32_t, int, int>> runs;
    for (const LevelRun& r : series.levelRuns)
        runs.emplace_back(r.first.seconds - t0.seconds, r.count, r.step, r.level);
    return runs;
}

struct AppendCase {
    const char* name;
    std::vector<LevelRun> before;
    std::vector<LevelRun> part;
    std::vector<LevelRun> joined;
};

// Two runs become one only if the level is the same and the second starts one step after the first
// one's last reading. After run(0, 3, 10, 1) a start at 30 s joins and one at 40 s is a gap. A
// single reading takes its step from its neighbour: readings at 0 and 20 s become run(0, 2, 20,
// 2).
TEST(AppendSeries, JoinsARunThatGoesOnAndKeepsTheRest)
{
    const AppendCase cases[] = {
        {"a run going on", {run(0, 3, 10, 1)}, {run(30, 2, 10, 1)}, {run(0, 5, 10, 1)}},
        {"a single reading going on", {run(0, 3, 10, 1)}, {run(30, 1, 0, 1)}, {run(0, 4, 10, 1)}},
        {"two single readings", {run(0, 1, 0, 2)}, {run(20, 1, 0, 2)}, {run(0, 2, 20, 2)}},
        {"a single reading, then a run of its step", {run(0, 1, 0, 2)}, {run(20, 3, 20, 2)}, {run(0, 4, 20, 2)}},
        {"another level", {run(0, 3, 10, 1)}, {run(30, 2, 10, 2)}, {run(0, 3, 10, 1), run(30, 2, 10, 2)}},
        {"another step", {run(0, 3, 10, 1)}, {run(30, 2, 5, 1)}, {run(0, 3, 10, 1), run(30, 2, 5, 1)}},
        {"a gap", {run(0, 3, 10, 1)}, {run(40, 2, 10, 1)}, {run(0, 3, 10, 1), run(40, 2, 10, 1)}},
        {"nothing before", {}, {run(0, 2, 10, 1)}, {run(0, 2, 10, 1)}},
    };
    for (const AppendCase& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveSeries series = test::seriesOf(c.before, {{plus(0), {500, 0, 0, 0}}});
        // The flash in the part has its distance and direction in the second place only, while the
        // one before has 0 there. The joined columns must thus read 0, 900 and 0, 90, which shows
        // that values are added in order and stay in their own column.
        const ArchiveSeries part = test::seriesOf(c.part, {{plus(30), {0, 900, 0, 0}, {0, 90, 0, 0}}});
        appendSeries(series, part);
        // The expected runs go through the same helpers as the actual ones, so that a difference
        // can come from the joining alone.
        EXPECT_EQ(runsOf(series), runsOf(test::seriesOf(c.joined)));
        EXPECT_EQ(series.readingCount, test::seriesOf(c.joined).readingCount);
        EXPECT_EQ(series.datelist, (std::vector<Instant>{plus(0), plus(30)}));
        EXPECT_EQ(series.distance2, (std::vector<double>{0, 900}));
        EXPECT_EQ(series.direction2, (std::vector<double>{0, 90}));
    }
}

struct CutCase {
    const char* name;
    std::int64_t from;
    std::int64_t to;
    std::vector<LevelRun> runs;
    std::vector<Instant> flashTimes;
    // Empty when no reading is left, but 0 when readings are left without a flash among them.
    std::optional<double> largest;
};

TEST(KeepReadingsBetween, CutsRunsAndFlashesToTheRangeBothEndsIncluded)
{
    // Readings every 10 s from t0 to t0 + 90 s at caution, one at t0 + 100 s at
    // none; flashes of 500 and 900 hundredths at t0 + 10 s and t0 + 80 s.
    const std::vector<LevelRun> runs{run(0, 10, 10, 1), run(100, 1, 0, 0)};
    // Traced for 15 to 55: of the readings at 0, 10, 20 and so on, those at 20, 30, 40 and 50 s
    // are inside, which makes run(20, 4, 10, 1). Cut down to one reading, a run also loses its
    // step, as in run(10, 1, 0, 1).
    const CutCase cases[] = {
        {"everything", -5, 200, runs, {plus(10), plus(80)}, 900},
        {"inside a run, between readings", 15, 55, {run(20, 4, 10, 1)}, {}, 0},
        {"on readings", 10, 80, {run(10, 8, 10, 1)}, {plus(10), plus(80)}, 900},
        {"one reading", 10, 10, {run(10, 1, 0, 1)}, {plus(10)}, 500},
        {"the single reading", 95, 100, {run(100, 1, 0, 0)}, {}, 0},
        {"after every reading", 101, 200, {}, {}, std::nullopt},
        {"before every reading", -100, -1, {}, {}, std::nullopt},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveSeries series
            = test::seriesOf(runs, {{plus(10), {500, 0, 0, 0}, {45, 0, 0, 0}}, {plus(80), {900, 0, 0, 0}, {90, 0, 0, 0}}});
        // Set to the largest of the whole series beforehand, so the row that keeps only the flash
        // of 500 passes only if the value is worked out anew from what remains.
        series.largestDistance = 900;
        keepReadingsBetween(series, plus(c.from), plus(c.to));
        EXPECT_EQ(runsOf(series), runsOf(test::seriesOf(c.runs)));
        EXPECT_EQ(series.readingCount, test::seriesOf(c.runs).readingCount);
        EXPECT_EQ(series.datelist, c.flashTimes);
        // The flash columns run parallel to datelist: one that was not cut along with it would
        // pair distances or directions with the wrong times.
        EXPECT_EQ(series.distance.size(), c.flashTimes.size());
        EXPECT_EQ(series.direction4.size(), c.flashTimes.size());
        EXPECT_EQ(series.largestDistance, c.largest);
    }
}

TEST(KeepReadingsBetween, AWarningsSeriesKeepsCountingItsKeptReadings)
{
    // Each entry is a time with its indi and flag values. The range from 5 to 25 s leaves out the
    // first; the one at 10 s carries 0 for both and is expected neither in the lists nor in the
    // count. That leaves one reading, and the count must agree with datelist.
    ArchiveSeries series = test::warningSeries({{plus(0), 1, 0}, {plus(10), 0, 0}, {plus(20), 3, 4}});
    keepReadingsBetween(series, plus(5), plus(25));
    EXPECT_EQ(series.datelist, std::vector<Instant>{plus(20)});
    EXPECT_EQ(series.warning_indi, std::vector<std::int32_t>{3});
    EXPECT_EQ(series.warning_flag, std::vector<std::int32_t>{4});
    EXPECT_EQ(series.readingCount, 1);
    // Unlike a series of level runs, where kept readings without flashes give 0, a warnings series
    // has no largest distance even though a reading is left.
    EXPECT_FALSE(series.largestDistance);
}

} // namespace
} // namespace kep
