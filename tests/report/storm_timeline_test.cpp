// SPDX-License-Identifier: GPL-3.0-or-later
// The report's counting on readings given directly: edge cases of the rules,
// and random runs against a plain second-by-second reading of the rules.

#include "report/storm_report_file.h"

#include "archive/failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kep {
namespace {

Instant at(int day, int hour, int minute, int second = 0)
{
    return *instantOf({2014, 3, day, hour, minute, second});
}

struct FlashReading {
    CalendarTime at;
    std::array<double, 4> distance;  // hundredths of a km, slots 1-4
    std::array<std::int64_t, 4> direction;
};

// A series as the reader gives it with both column sets: every reading in the
// runs, the readings with a flash in the flash columns.
ArchiveSeries seriesOf(const std::vector<LevelRun>& runs, const std::vector<FlashReading>& flashes = {})
{
    ArchiveSeries s;
    s.levelRuns = runs;
    for (const LevelRun& run : runs)
        s.readingCount += run.count;
    const std::array distances{&s.distance, &s.distance2, &s.distance3, &s.distance4};
    const std::array directions{&s.direction, &s.direction2, &s.direction3, &s.direction4};
    for (const FlashReading& f : flashes) {
        s.datelist.push_back(*instantOf(f.at));
        for (std::size_t slot = 0; slot < 4; ++slot) {
            distances[slot]->push_back(f.distance[slot]);
            directions[slot]->push_back(f.direction[slot]);
        }
    }
    return s;
}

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
        {"no reading, the window longer than a gap", at(5, 10, 0), at(5, 10, 30), 5, {}, {},
         {"2014-03-05,0,0,1,1800,0,0,0,0,0,0,0,0,0,0,,,", "total,0,0,1,1800,0,0,0,0,0,0,0,0,0,0,,,"}},
        {"no reading, the window exactly a gap long", at(5, 10, 0), at(5, 10, 5), 5, {}, {},
         {"2014-03-05,0,0,0,0,0,0,0,0,0,0,0,0,0,0,,,", "total,0,0,0,0,0,0,0,0,0,0,0,0,0,0,,,"}},
        {"a window ending at midnight has a row for its end date; a reading there holds nothing",
         at(5, 23, 58), at(6, 0, 0), 5,
         {{at(5, 23, 58), 2, 60, 2}, {at(6, 0, 0), 1, 0, 3}}, {},
         {"2014-03-05,2,120,0,0,0,120,0,0,0,0,0,0,0,0,,,", "2014-03-06,1,0,0,0,0,0,0,0,0,0,0,0,0,0,,,",
          "total,3,120,0,0,0,120,0,0,0,0,0,0,0,0,,,"}},
        {"days without readings between two inside one long gap", at(4, 12, 0), at(7, 12, 0), 5,
         {{at(4, 12, 0), 1, 0, 1}, {at(7, 11, 58), 1, 0, 1}}, {},
         {"2014-03-04,1,0,1,259080,0,0,0,0,0,0,0,0,0,0,,,", "2014-03-05,0,0,0,0,0,0,0,0,0,0,0,0,0,0,,,",
          "2014-03-06,0,0,0,0,0,0,0,0,0,0,0,0,0,0,,,", "2014-03-07,1,120,0,0,120,0,0,0,0,0,0,0,0,0,,,",
          "total,2,120,1,259080,120,0,0,0,0,0,0,0,0,0,,,"}},
        {"a run whose every step is a gap", at(5, 0, 0), at(5, 1, 0), 5,
         {{at(5, 0, 0), 6, 600, 3}, {at(5, 0, 50), 1, 0, 3}}, {},
         {"2014-03-05,7,0,6,600,0,0,0,0,0,0,0,0,0,0,,,", "total,7,0,6,600,0,0,0,0,0,0,0,0,0,0,,,"}},
        {"a negative distance is a flash in no ring, and the closest", at(5, 0, 0), at(5, 1, 0), 5,
         {{at(5, 0, 0), 1, 0, 0}},
         {{{2014, 3, 5, 0, 0, 0}, {-50, 0, 0, 926}, {7, 0, 0, 9}}},
         {"2014-03-05,1,0,1,3600,0,0,0,2,1,0,0,0,0,0,-0.5,00:00:00,7",
          "total,1,0,1,3600,0,0,0,2,1,0,0,0,0,0,-0.5,2014-03-05 00:00:00,7"}},
        {"of equal distances at one second, the reading read first", at(5, 0, 0), at(6, 1, 0), 5,
         {{at(5, 0, 10), 1, 0, 0}, {at(5, 0, 10), 1, 0, 0}, {at(6, 0, 10), 1, 0, 0}},
         {{{2014, 3, 5, 0, 10, 0}, {0, 1200, 0, 0}, {0, 30, 0, 0}},
          {{2014, 3, 5, 0, 10, 0}, {1200, 0, 0, 0}, {40, 0, 0, 0}},
          {{2014, 3, 6, 0, 10, 0}, {1200, 0, 0, 0}, {50, 0, 0, 0}}},
         {"2014-03-05,2,0,2,86400,0,0,0,2,0,2,0,0,0,0,12.0,00:10:00,30",
          "2014-03-06,1,0,1,3000,0,0,0,1,0,1,0,0,0,0,12.0,00:10:00,50",
          "total,3,0,3,86400,0,0,0,3,0,3,0,0,0,0,12.0,2014-03-05 00:10:00,30"}},
    };
    for (const EdgeCase& c : cases) {
        const StormReport report = countStorm(seriesOf(c.runs, c.flashes), c.t_start, c.t_end, c.gapMinutes);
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
    warningsOnly.datelist = {at(5, 0, 0)};
    warningsOnly.warning_indi = {1};
    warningsOnly.warning_flag = {0};
    EXPECT_THROW(countStorm(warningsOnly, at(5, 0, 0), at(5, 1, 0), 5), Failure);
    for (const int gapMinutes : {0, 1441})
        EXPECT_THROW(countStorm(ArchiveSeries{}, at(5, 0, 0), at(5, 1, 0), gapMinutes), Failure)
            << gapMinutes;
}

// ---- The plain reading: every reading on its own, every second on its own ----

struct PlainDay {
    std::int64_t readings = 0, covered = 0, gaps = 0, longest = 0;
    std::array<std::int64_t, 3> level{};
};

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

    std::map<std::int64_t, PlainDay> days;
    for (const Reading& r : readings)
        ++days[day(r.t)].readings;
    // Interval i runs from boundary i to boundary i + 1; boundary 0 is the window's start.
    std::vector<std::int64_t> bounds{t_start.seconds};
    for (const Reading& r : readings)
        bounds.push_back(r.t);
    bounds.push_back(t_end.seconds);
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const std::int64_t from = bounds[i], to = bounds[i + 1];
        if (to - from > gapMinutes * 60) {
            PlainDay& d = days[day(from)];
            ++d.gaps;
            d.longest = std::max(d.longest, to - from);
            continue;
        }
        if (i == 0)
            continue;  // before the first reading nothing holds
        for (std::int64_t s = from; s < to; ++s) {
            PlainDay& d = days[day(s)];
            ++d.covered;
            if (readings[i - 1].level >= 1)
                ++d.level[std::size_t(readings[i - 1].level - 1)];
        }
    }
    return days;
}

// Runs of a few files: some cover the same hours at other steps or twice,
// some go back in time, levels change at random.
std::vector<LevelRun> randomRuns(std::mt19937& random, Instant t_start, Instant t_end)
{
    const auto uniform = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    constexpr std::array<std::uint16_t, 7> steps{1, 2, 20, 60, 300, 301, 7200};
    std::vector<LevelRun> runs;
    const int files = int(uniform(0, 4));
    for (int f = 0; f < files; ++f) {
        std::int64_t t = uniform(t_start.seconds, t_end.seconds);
        for (int r = int(uniform(1, 6)); r > 0; --r) {
            const std::uint16_t step = steps[std::size_t(uniform(0, steps.size() - 1))];
            const std::int64_t room = (t_end.seconds - t) / step + 1;
            const auto count = std::uint32_t(uniform(1, std::min<std::int64_t>(room, 400)));
            runs.push_back({Instant{t}, count, count > 1 ? step : std::uint16_t(0), std::uint8_t(uniform(0, 3))});
            t += std::int64_t(count - 1) * step + uniform(-3000, 3000);
            t = std::clamp(t, t_start.seconds, t_end.seconds);
        }
    }
    return runs;
}

TEST(StormTimeline, RandomRunsAgreeWithAPlainReading)
{
    std::mt19937 random(20140305);
    for (int trial = 0; trial < 300; ++trial) {
        const Instant t_start = at(4, int(random() % 24), int(random() % 60));
        const Instant t_end{t_start.seconds + 60 + std::int64_t(random() % (2 * secondsPerDay))};
        const int gapMinutes = 1 + int(random() % 10);
        const std::vector<LevelRun> runs = randomRuns(random, t_start, t_end);
        const StormReport report = countStorm(seriesOf(runs), t_start, t_end, gapMinutes);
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
            EXPECT_EQ(got.gaps, want.gaps) << where;
            EXPECT_EQ(got.longest_gap_s, want.longest) << where;
            EXPECT_EQ(got.level_s, want.level) << where;
            total.readings += want.readings;
            total.covered += want.covered;
        }
        EXPECT_EQ(report.total().readings, total.readings) << trial;
        EXPECT_EQ(report.total().covered_s, total.covered) << trial;
    }
}

} // namespace
} // namespace kep
