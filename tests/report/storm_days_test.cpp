// SPDX-License-Identifier: GPL-3.0-or-later
// The reports of single days add up to the report of those days, cell for
// cell: each day is counted as a window of its own.

#include "report/storm_report.h"

#include "test_support/series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kep {
namespace {

using test::seriesOf;

using test::march2014;

Instant midnight(int day)
{
    return march2014(day, 0, 0);
}

// The total row of consecutive days' reports: sums, the longest gap and the closest flash.
StormDay totalOf(const std::vector<StormDay>& days)
{
    StormDay total;
    total.midnight = days.front().midnight;
    for (const StormDay& day : days) {
        total.readings += day.readings;
        total.covered_s += day.covered_s;
        total.uncovered_s += day.uncovered_s;
        total.gaps += day.gaps;
        total.longest_gap_s = std::max(total.longest_gap_s, day.longest_gap_s);
        for (std::size_t level = 0; level < 3; ++level)
            total.level_s[level] += day.level_s[level];
        total.stop_s += day.stop_s;
        total.episodes += day.episodes;
        total.flashes += day.flashes;
        for (std::size_t ring = 0; ring < ringCount; ++ring)
            total.rings[ring] += day.rings[ring];
        if (day.closest && (!total.closest || day.closest->km < total.closest->km))
            total.closest = day.closest;
    }
    return total;
}

TEST(StormDays, ThreeDaysAddUpWithAFlashAtMidnight)
{
    // Every 20 s from the 4th to the 6th, but from 23:50 on the 5th to 00:20
    // on the 6th; a second reading of 00:00:00 on the 5th (a copied file), and
    // one at the three days' end.
    const std::vector<LevelRun> runs = {
        {march2014(4, 0, 0), 3240, 20, 0},  {march2014(4, 18, 0), 1080, 20, 2}, {march2014(5, 0, 0), 540, 20, 3},
        {march2014(5, 3, 0), 3751, 20, 1},  {march2014(6, 0, 20), 4260, 20, 0}, {march2014(5, 0, 0), 1, 0, 1},
        {march2014(7, 0, 0), 1, 0, 3},
    };
    // A stop from 21:00 on the 4th; a close flash exactly at midnight on the
    // 5th, beside a far one; far and close flashes on the 6th; a close one at the end.
    const std::vector<test::FlashReading> flashes = {
        {{2014, 3, 4, 21, 0, 0}, {300, 0, 0, 0}, {90, 0, 0, 0}},
        {{2014, 3, 5, 0, 0, 0}, {500, 5000, 0, 0}, {180, 185, 0, 0}},
        {{2014, 3, 6, 0, 20, 0}, {4000, 0, 0, 0}, {10, 0, 0, 0}},
        {{2014, 3, 6, 12, 0, 0}, {1000, 0, 0, 0}, {270, 0, 0, 0}},
        {{2014, 3, 7, 0, 0, 0}, {200, 0, 0, 0}, {0, 0, 0, 0}},
    };
    const ArchiveSeries series = seriesOf(runs, flashes);
    const SafetyRule rule;

    const StormReport days = countStorm(series, midnight(4), midnight(7), rule);
    ASSERT_EQ(days.dayCount(), 3);
    std::vector<StormDay> singles;
    for (int d = 4; d <= 6; ++d) {
        const StormReport single = countStorm(series, midnight(d), midnight(d + 1), rule);
        ASSERT_EQ(single.dayCount(), 1) << d;
        EXPECT_EQ(single.day(0), single.total()) << d;
        EXPECT_EQ(days.day(d - 4), single.day(0)) << d;
        singles.push_back(single.day(0));
    }
    EXPECT_EQ(days.total(), totalOf(singles));

    // What the rows hold, beyond adding up: the midnight flash counts once, on the 5th.
    EXPECT_EQ(days.day(0).flashes, 1);
    EXPECT_EQ(days.day(1).flashes, 2);
    EXPECT_EQ(days.day(2).flashes, 2);
    EXPECT_EQ(days.day(1).readings, 540 + 3751 + 1);
    EXPECT_EQ(days.day(1).longest_gap_s, 600);   // 23:50 to midnight
    EXPECT_EQ(days.day(2).longest_gap_s, 1200);  // midnight to 00:20
    EXPECT_EQ(days.total().gaps, 2);
    EXPECT_EQ(days.total().stop_s, 3 * 1800);
    EXPECT_EQ(days.total().episodes, 3);
}

// The one cell that does not add up: an episode running at midnight starts
// before the later day's window, so the later day's own report counts it too.
TEST(StormDays, AStopAcrossMidnightCountsOnEachDaysOwnReport)
{
    const std::vector<LevelRun> runs = {{march2014(5, 12, 0), 2341, 20, 1}};  // 12:00 on the 5th to 01:00 on the 6th
    const std::vector<test::FlashReading> flashes = {{{2014, 3, 5, 23, 50, 0}, {800, 0, 0, 0}, {45, 0, 0, 0}}};
    const ArchiveSeries series = seriesOf(runs, flashes);

    const StormReport both = countStorm(series, midnight(5), midnight(7), SafetyRule{});
    const StormReport fifth = countStorm(series, midnight(5), midnight(6), SafetyRule{});
    const StormReport sixth = countStorm(series, midnight(6), midnight(7), SafetyRule{});
    // 23:50 to 00:20: 600 s on the 5th (open in its own report, to its end), 1200 on the 6th.
    EXPECT_EQ(both.day(0).stop_s, 600);
    EXPECT_EQ(both.day(1).stop_s, 1200);
    EXPECT_EQ(fifth.day(0).stop_s, 600);
    EXPECT_EQ(sixth.day(0).stop_s, 1200);
    EXPECT_EQ(both.day(0).episodes + both.day(1).episodes, 1);
    EXPECT_EQ(fifth.day(0).episodes, 1);
    EXPECT_EQ(sixth.day(0).episodes, 1);
}

} // namespace
} // namespace kep
