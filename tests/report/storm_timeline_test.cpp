// SPDX-License-Identifier: GPL-3.0-or-later
// The report's counting on readings given directly: edge cases of the rules,
// and random runs against a plain second-by-second reading of the rules.

#include "report/storm_report_file.h"

#include "archive/failure.h"
#include "test_support/series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kep {
namespace {

using test::FlashReading;
using test::seriesOf;

using test::march2014;

std::string joined(const StormReportCells& cells)
{
    std::string text = cells[0];
    for (std::size_t c = 1; c < cells.size(); ++c)
        text += "," + cells[c];
    return text;
}

struct EdgeCase {
    const char* name;
    Instant t_start, t_end;
    int gapMinutes;
    std::vector<LevelRun> runs;
    std::vector<FlashReading> flashes;
    std::vector<std::string> rows;  // every day, then the total
};

TEST(StormTimeline, EdgeCases)
{
    const std::vector<EdgeCase> cases = {
        {"no reading, the window longer than a gap", march2014(5, 10, 0), march2014(5, 10, 30), 5, {}, {},
         {"2014-03-05,0,0,1800,1,1800,0,0,0,0,0,0,0,0,0,0,0,0,,,", "total,0,0,1800,1,1800,0,0,0,0,0,0,0,0,0,0,0,0,,,"}},
        {"no reading, the window exactly a gap long", march2014(5, 10, 0), march2014(5, 10, 5), 5, {}, {},
         {"2014-03-05,0,0,300,0,0,0,0,0,0,0,0,0,0,0,0,0,0,,,", "total,0,0,300,0,0,0,0,0,0,0,0,0,0,0,0,0,0,,,"}},
        {"an empty window has no day", march2014(5, 10, 0), march2014(5, 10, 0), 5,
         {{march2014(5, 10, 0), 1, 0, 3}}, {},
         {"total,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,,,"}},
        {"a window ending at midnight has no row for its end date; a reading there is not counted",
         march2014(5, 23, 58), march2014(6, 0, 0), 5,
         {{march2014(5, 23, 58), 2, 60, 2}, {march2014(6, 0, 0), 1, 0, 3}}, {},
         {"2014-03-05,2,120,0,0,0,0,120,0,0,0,0,0,0,0,0,0,0,,,", "total,2,120,0,0,0,0,120,0,0,0,0,0,0,0,0,0,0,,,"}},
        {"readings before the window's start count only for a stop running into it", march2014(5, 10, 0),
         march2014(5, 11, 0), 5,
         {{march2014(5, 9, 45), 4, 300, 3}, {march2014(5, 11, 0), 1, 0, 1}},
         {{{2014, 3, 5, 9, 50, 0}, {100, 0, 0, 0}, {7, 0, 0, 0}}},
         {"2014-03-05,1,0,3600,1,3600,0,0,0,1200,1,0,0,0,0,0,0,0,,,",
          "total,1,0,3600,1,3600,0,0,0,1200,1,0,0,0,0,0,0,0,,,"}},
        {"days without readings between two are each a gap of a whole day", march2014(4, 12, 0), march2014(7, 12, 0), 5,
         {{march2014(4, 12, 0), 1, 0, 1}, {march2014(7, 11, 58), 1, 0, 1}}, {},
         {"2014-03-04,1,0,43200,1,43200,0,0,0,0,0,0,0,0,0,0,0,0,,,",
          "2014-03-05,0,0,86400,1,86400,0,0,0,0,0,0,0,0,0,0,0,0,,,",
          "2014-03-06,0,0,86400,1,86400,0,0,0,0,0,0,0,0,0,0,0,0,,,",
          "2014-03-07,1,120,43080,1,43080,120,0,0,0,0,0,0,0,0,0,0,0,,,",
          "total,2,120,259080,4,86400,120,0,0,0,0,0,0,0,0,0,0,0,,,"}},
        {"an outage across midnight is a gap only where its part of the day is longer than one",
         march2014(5, 23, 50), march2014(6, 0, 30), 5,
         {{march2014(5, 23, 55), 2, 120, 2}, {march2014(6, 0, 20), 1, 0, 2}}, {},
         {"2014-03-05,2,300,300,0,0,0,300,0,0,0,0,0,0,0,0,0,0,,,",
          "2014-03-06,1,0,1800,2,1200,0,0,0,0,0,0,0,0,0,0,0,0,,,",
          "total,3,300,2100,2,1200,0,300,0,0,0,0,0,0,0,0,0,0,,,"}},
        {"readings off the minute: each day's first seconds are held by none", march2014(5, 23, 0),
         march2014(6, 1, 0), 5,
         {{march2014(5, 23, 0, 10), 360, 20, 1}}, {},
         {"2014-03-05,180,3590,10,0,0,3590,0,0,0,0,0,0,0,0,0,0,0,,,",
          "2014-03-06,180,3590,10,0,0,3590,0,0,0,0,0,0,0,0,0,0,0,,,",
          "total,360,7180,20,0,0,7180,0,0,0,0,0,0,0,0,0,0,0,,,"}},
        {"a run whose every step is a gap", march2014(5, 0, 0), march2014(5, 1, 0), 5,
         {{march2014(5, 0, 0), 6, 600, 3}, {march2014(5, 0, 50), 1, 0, 3}}, {},
         {"2014-03-05,7,0,3600,6,600,0,0,0,0,0,0,0,0,0,0,0,0,,,", "total,7,0,3600,6,600,0,0,0,0,0,0,0,0,0,0,0,0,,,"}},
        {"a negative distance is a flash in no ring, the closest, and a close one: a stop open to the end",
         march2014(5, 0, 0), march2014(5, 1, 0), 5,
         {{march2014(5, 0, 0), 1, 0, 0}},
         {{{2014, 3, 5, 0, 0, 0}, {-50, 0, 0, 926}, {7, 0, 0, 9}}},
         {"2014-03-05,1,0,3600,1,3600,0,0,0,3600,1,2,1,0,0,0,0,0,-0.5,00:00:00,7",
          "total,1,0,3600,1,3600,0,0,0,3600,1,2,1,0,0,0,0,0,-0.5,2014-03-05 00:00:00,7"}},
        {"of equal distances at one second, the reading read first", march2014(5, 0, 0), march2014(6, 1, 0), 5,
         {{march2014(5, 0, 10), 1, 0, 0}, {march2014(5, 0, 10), 1, 0, 0}, {march2014(6, 0, 10), 1, 0, 0}},
         {{{2014, 3, 5, 0, 10, 0}, {0, 1200, 0, 0}, {0, 30, 0, 0}},
          {{2014, 3, 5, 0, 10, 0}, {1200, 0, 0, 0}, {40, 0, 0, 0}},
          {{2014, 3, 6, 0, 10, 0}, {1200, 0, 0, 0}, {50, 0, 0, 0}}},
         {"2014-03-05,2,0,86400,2,85800,0,0,0,1800,1,2,0,2,0,0,0,0,12.0,00:10:00,30",
          "2014-03-06,1,0,3600,2,3000,0,0,0,3000,1,1,0,1,0,0,0,0,12.0,00:10:00,50",
          "total,3,0,90000,4,85800,0,0,0,4800,2,3,0,3,0,0,0,0,12.0,2014-03-05 00:10:00,30"}},
    };
    for (const EdgeCase& c : cases) {
        const StormReport report =
            countStorm(seriesOf(c.runs, c.flashes), c.t_start, c.t_end, SafetyRule{.gapMinutes = c.gapMinutes});
        EXPECT_EQ(report.dayCount() + 1, std::int64_t(c.rows.size())) << c.name;
        for (std::int64_t i = 0; i < std::min(report.dayCount(), std::int64_t(c.rows.size()) - 1); ++i)
            EXPECT_EQ(joined(stormDayCells(report.day(i))), c.rows[std::size_t(i)]) << c.name;
        EXPECT_EQ(joined(stormTotalCells(report.total())), c.rows.back()) << c.name;
    }
}

TEST(StormTimeline, RefusesWhatItCannotCount)
{
    ArchiveSeries warningsOnly;
    warningsOnly.readingCount = 1;
    warningsOnly.datelist = {march2014(5, 0, 0)};
    warningsOnly.warning_indi = {1};
    warningsOnly.warning_flag = {0};
    EXPECT_THROW(countStorm(warningsOnly, march2014(5, 0, 0), march2014(5, 1, 0), SafetyRule{}), Failure);
    const std::vector<std::pair<const char*, SafetyRule>> rules = {
        {"gap of 0 minutes", {.gapMinutes = 0}},
        {"gap of 1441 minutes", {.gapMinutes = 1441}},
        {"radius 0", {.radiusKm = 0}},
        {"radius -1", {.radiusKm = -1}},
        {"radius not a number", {.radiusKm = std::nan("")}},
        {"radius infinite", {.radiusKm = HUGE_VAL}},
        {"wait of 0 minutes", {.waitMinutes = 0}},
        {"wait of 1441 minutes", {.waitMinutes = 1441}},
    };
    for (const auto& [name, rule] : rules)
        EXPECT_THROW(countStorm(ArchiveSeries{}, march2014(5, 0, 0), march2014(5, 1, 0), rule), Failure) << name;
    EXPECT_THROW(countStorm(ArchiveSeries{}, march2014(5, 1, 0), march2014(5, 0, 0), SafetyRule{}), Failure)
        << "ends before it starts";
}

// ---- The plain reading: every reading on its own, every second on its own ----

struct PlainDay {
    std::int64_t readings = 0, covered = 0, uncovered = 0, gaps = 0, longest = 0;
    std::array<std::int64_t, 3> level{};
};

// Each day's stretch of the window on its own, as a window of its own.
std::map<std::int64_t, PlainDay> plainCount(const std::vector<LevelRun>& runs, Instant t_start, Instant t_end,
                                            int gapMinutes)
{
    const auto day = [](std::int64_t t) { return calendarOf(Instant{t}).day; };
    struct Reading {
        std::int64_t t;
        int level;
    };
    std::vector<Reading> readings;
    for (const LevelRun& run : runs)
        for (std::uint32_t k = 0; k < run.count; ++k)
            readings.push_back({run.first.seconds + std::int64_t(k) * run.step, run.level});
    std::stable_sort(readings.begin(), readings.end(), [](const Reading& a, const Reading& b) { return a.t < b.t; });
    std::erase_if(readings, [&](const Reading& r) { return r.t < t_start.seconds || r.t >= t_end.seconds; });

    std::map<std::int64_t, PlainDay> days;
    for (const Reading& r : readings)
        ++days[day(r.t)].readings;
    for (std::int64_t from = t_start.seconds; from < t_end.seconds;) {
        const std::int64_t midnight = (from / secondsPerDay + 1) * secondsPerDay;
        const std::int64_t to = std::min(t_end.seconds, midnight);
        PlainDay& d = days[day(from)];
        // Interval i runs from bound i to bound i + 1; bound 0 is the stretch's start, held by none.
        std::vector<std::int64_t> bounds{from};
        std::vector<int> holders{-1};
        for (const Reading& r : readings) {
            if (r.t >= from && r.t < to) {
                bounds.push_back(r.t);
                holders.push_back(r.level);
            }
        }
        bounds.push_back(to);
        for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
            const std::int64_t length = bounds[i + 1] - bounds[i];
            if (length > gapMinutes * 60) {
                ++d.gaps;
                d.longest = std::max(d.longest, length);
            } else if (holders[i] >= 0) {
                d.covered += length;
                if (holders[i] >= 1)
                    d.level[std::size_t(holders[i] - 1)] += length;
            }
        }
        d.uncovered = to - from - d.covered;
        from = to;
    }
    return days;
}

// Runs of a few files: some cover the same hours at other steps or twice,
// some go back in time, some begin before the window, levels change at random.
std::vector<LevelRun> randomRuns(std::mt19937& random, Instant t_start, Instant t_end)
{
    const auto uniform = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    constexpr std::array<std::uint16_t, 7> steps{1, 2, 20, 60, 300, 301, 7200};
    std::vector<LevelRun> runs;
    const int files = int(uniform(0, 4));
    for (int f = 0; f < files; ++f) {
        const std::int64_t earliest = t_start.seconds - 7200;
        std::int64_t t = uniform(earliest, t_end.seconds);
        for (int r = int(uniform(1, 6)); r > 0; --r) {
            const std::uint16_t step = steps[std::size_t(uniform(0, steps.size() - 1))];
            const std::int64_t room = (t_end.seconds - t) / step + 1;
            const auto count = std::uint32_t(uniform(1, std::min<std::int64_t>(room, 400)));
            runs.push_back({Instant{t}, count, count > 1 ? step : std::uint16_t(0), std::uint8_t(uniform(0, 3))});
            t += std::int64_t(count - 1) * step + uniform(-3000, 3000);
            t = std::clamp(t, earliest, t_end.seconds);
        }
    }
    return runs;
}

TEST(StormTimeline, RandomRunsAgreeWithAPlainReading)
{
    std::mt19937 random(20140305);
    for (int trial = 0; trial < 300; ++trial) {
        const Instant t_start = march2014(4, int(random() % 24), int(random() % 60));
        const Instant t_end{t_start.seconds + 60 + std::int64_t(random() % (2 * secondsPerDay))};
        const int gapMinutes = 1 + int(random() % 10);
        const std::vector<LevelRun> runs = randomRuns(random, t_start, t_end);
        const StormReport report = countStorm(seriesOf(runs), t_start, t_end, SafetyRule{.gapMinutes = gapMinutes});
        const std::map<std::int64_t, PlainDay> plain = plainCount(runs, t_start, t_end, gapMinutes);

        PlainDay total;
        for (std::int64_t i = 0; i < report.dayCount(); ++i) {
            const StormDay got = report.day(i);
            const int dayOfMonth = calendarOf(got.midnight).day;
            const auto found = plain.find(dayOfMonth);
            const PlainDay want = found == plain.end() ? PlainDay{} : found->second;
            const std::string where = "trial " + std::to_string(trial) + ", day " + std::to_string(dayOfMonth);
            EXPECT_EQ(got.readings, want.readings) << where;
            EXPECT_EQ(got.covered_s, want.covered) << where;
            EXPECT_EQ(got.uncovered_s, want.uncovered) << where;
            EXPECT_EQ(got.gaps, want.gaps) << where;
            EXPECT_EQ(got.longest_gap_s, want.longest) << where;
            EXPECT_EQ(got.level_s, want.level) << where;
            total.readings += want.readings;
            total.covered += want.covered;
            total.uncovered += want.uncovered;
            total.gaps += want.gaps;
        }
        EXPECT_EQ(report.total().readings, total.readings) << trial;
        EXPECT_EQ(report.total().covered_s, total.covered) << trial;
        EXPECT_EQ(report.total().uncovered_s, total.uncovered) << trial;
        EXPECT_EQ(report.total().gaps, total.gaps) << trial;
    }
}

} // namespace
} // namespace kep
