// SPDX-License-Identifier: GPL-3.0-or-later
// The safety log's tables as the batch command prints them.

#include "batch/safety_table.h"
#include "test_support/series.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace kep {
namespace {

using test::march2014;

StopEpisode episode(Instant start, Instant last, std::optional<Instant> allClear, std::int64_t flashes,
                    Flash closest, double from, double to, bool verified)
{
    StopEpisode e;
    e.start = start;
    e.lastCloseFlash = last;
    e.allClear = allClear;
    e.closeFlashes = flashes;
    e.closest = closest;
    e.firstDirection = from;
    e.lastDirection = to;
    e.verified = verified;
    return e;
}

TEST(SafetyTable, DatesWhereTheyChangeAndLaterDaysMarked)
{
    SafetyLog log;
    log.episodes = {
        episode(march2014(4, 21, 30), march2014(4, 21, 40), march2014(4, 22, 10), 2, {12, march2014(4, 21, 40), 210},
                200, 210, true),
        episode(march2014(4, 23, 50), march2014(5, 0, 10), march2014(5, 0, 40), 7, {2, march2014(4, 23, 55), 265},
                240, 290, false),
        episode(march2014(6, 2, 45), march2014(6, 2, 45), std::nullopt, 1, {9.5, march2014(6, 2, 45), 300}, 300,
                300, true),
    };
    log.periods = {
        {march2014(4, 22, 0), march2014(5, 0, 14), 3, {0, 600, 7440}},
        {march2014(5, 0, 24), march2014(5, 1, 0), 1, {2160, 0, 0}},
    };
    std::ostringstream out;
    printSafetyTables(log, SafetyRule{}, out);
    EXPECT_EQ(out.str(),
              "Stop episodes: flashes within 18.52 km, all-clear 30 min after the last\n"
              "#  start     last flash  all-clear   duration  flashes  closest  at        dir  from   to  wait\n"
              "2014-03-04\n"
              "1  21:30:00  21:40:00    22:10:00     0:40:00        2     12.0  21:40:00  210   200  210  ok\n"
              "2  23:50:00  00:10:00+1  00:40:00+1   0:50:00        7      2.0  23:55:00  265   240  290  gap\n"
              "2014-03-06\n"
              "3  02:45:00  02:45:00    open                        1      9.5  02:45:00  300   300  300  ok\n"
              "(+N: N days after the date above)\n"
              "\n"
              "Warning periods: level 1 to 3, ended by level 0 or a gap over 5 min\n"
              "#  start     end         duration  peak     caution  warning    alert\n"
              "2014-03-04\n"
              "1  22:00:00  00:14:00+1   2:14:00  alert    0:00:00  0:10:00  2:04:00\n"
              "2014-03-05\n"
              "2  00:24:00  01:00:00     0:36:00  caution  0:36:00  0:00:00  0:00:00\n"
              "(+N: N days after the date above)\n");
}

TEST(SafetyTable, NothingToList)
{
    std::ostringstream out;
    printSafetyTables(SafetyLog{}, SafetyRule{.radiusKm = 9.26, .waitMinutes = 15, .gapMinutes = 10}, out);
    EXPECT_EQ(out.str(),
              "Stop episodes: flashes within 9.26 km, all-clear 15 min after the last\n"
              "#  start  last flash  all-clear  duration  flashes  closest  at  dir  from  to  wait\n"
              "none\n"
              "\n"
              "Warning periods: level 1 to 3, ended by level 0 or a gap over 10 min\n"
              "#  start  end  duration  peak  caution  warning  alert\n"
              "none\n");
}

// The record: its log's tables under its own rule, then the warnings' lines.
TEST(SafetyTable, RecordEndsWithTheWarningsLines)
{
    SafetyRecord record;
    record.rule = SafetyRule{.radiusKm = 9.26, .waitMinutes = 15, .gapMinutes = 10};
    record.performance.approach = {4, 3, 5, 1, 600};
    record.performance.level1 = {4, 4, 9, 6, 2400};
    std::ostringstream out;
    printSafetyRecord(record, out);
    std::ostringstream tables;
    printSafetyTables(SafetyLog{}, record.rule, tables);
    EXPECT_EQ(out.str(),
              tables.str() + "\n"
                  "Approach alarm: 3 of 4 stops warned at least 5 min ahead (POD 0.75), 1 of 5 alarms false (FAR "
                  "0.20), median lead 0:10:00\n"
                  "Level 1 or more: 4 of 4 stops warned at least 5 min ahead (POD 1.00), 6 of 9 alarms false (FAR "
                  "0.67), median lead 0:40:00\n"
                  "Level 2 or more: 0 of 0 stops warned at least 5 min ahead (POD -), 0 of 0 alarms false (FAR -), "
                  "median lead -\n");
}

// A busy season: three-digit episode numbers, every time on a later day,
// long stops with many flashes, periods of days.
TEST(SafetyTable, AtMostOneHundredColumns)
{
    SafetyLog log;
    for (int i = 0; i < 120; ++i) {
        const Instant start{march2014(4, 23, 59).seconds + i * secondsPerDay};
        const Instant later{start.seconds + 600};
        log.episodes.push_back(episode(start, later, Instant{later.seconds + 86400}, 1234567,
                                       {18.52, later, 359}, 359, 359, i % 2 == 0));
        log.periods.push_back({start, Instant{start.seconds + 3 * secondsPerDay}, 3, {86400, 86400, 86400}});
    }
    std::ostringstream out;
    printSafetyTables(log, SafetyRule{}, out);
    std::istringstream lines(out.str());
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_LE(line.size(), 100u) << line;
    EXPECT_EQ(count, 2 * (1 + 1 + 120 + 120 + 1) + 1);
}

} // namespace
} // namespace kep
