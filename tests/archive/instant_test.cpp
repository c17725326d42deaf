// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/instant.h"

#include <gtest/gtest.h>

#include <vector>

namespace kep {
namespace {

std::vector<int> fieldsOf(const CalendarTime& t)
{
    return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

TEST(Instant, CalendarTimesAndTheirSeconds)
{
    // Seconds from 1970-01-01 00:00:00 as Python's datetime counts them.
    const struct {
        const char* name;
        CalendarTime time;
        std::int64_t seconds;
    } rows[] = {
        {"first second", {1, 1, 1, 0, 0, 0}, -62135596800},
        {"just before the epoch", {1969, 12, 31, 23, 59, 59}, -1},
        {"the epoch", {1970, 1, 1, 0, 0, 0}, 0},
        {"leap day of a century year", {2000, 2, 29, 12, 30, 15}, 951827415},
        {"a reading", {2014, 3, 5, 10, 15, 30}, 1394014530},
        {"end of a century year without leap day", {2100, 12, 31, 23, 59, 59}, 4133980799},
        {"last second", {9999, 12, 31, 23, 59, 59}, 253402300799},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(instantOf(row.time), Instant{row.seconds}) << row.name;
        EXPECT_EQ(fieldsOf(calendarOf(Instant{row.seconds})), fieldsOf(row.time)) << row.name;
    }
}

TEST(Instant, SpansAreWholeSecondsWithoutTimeZone)
{
    // The last Sunday of March: a clock change in many zones, a plain day here.
    const auto before = instantOf({2014, 3, 30, 0, 0, 0});
    const auto after = instantOf({2014, 3, 31, 0, 0, 0});
    EXPECT_EQ(after->seconds - before->seconds, 86400);
    EXPECT_EQ(spanDays(*instantOf({2014, 3, 5, 0, 0, 0}), *instantOf({2014, 3, 7, 0, 0, 0})), 2.0);
}

TEST(Instant, RejectsWhatIsNoCalendarTime)
{
    struct Row {
        const char* name;
        CalendarTime time;
    };
    const Row rows[] = {
        {"month 13", {2014, 13, 1, 0, 0, 0}},   {"month 0", {2014, 0, 1, 0, 0, 0}},
        {"day 0", {2014, 3, 0, 0, 0, 0}},       {"31 April", {2014, 4, 31, 0, 0, 0}},
        {"29 Feb 1900", {1900, 2, 29, 0, 0, 0}}, {"29 Feb 2014", {2014, 2, 29, 0, 0, 0}},
        {"hour 24", {2014, 3, 5, 24, 0, 0}},    {"minute 60", {2014, 3, 5, 0, 60, 0}},
        {"second 60", {2014, 3, 5, 0, 0, 60}},  {"negative hour", {2014, 3, 5, -1, 0, 0}},
        {"year 0", {0, 1, 1, 0, 0, 0}},         {"year 10000", {10000, 1, 1, 0, 0, 0}},
    };
    for (const Row& row : rows)
        EXPECT_FALSE(instantOf(row.time)) << row.name;
}

TEST(Instant, FormatsDatePatterns)
{
    const Instant t = *instantOf({2014, 3, 5, 6, 30, 7});
    EXPECT_EQ(formatInstant(t, "%d-%m-%Y"), "05-03-2014");
    EXPECT_EQ(formatInstant(t, "%d/%m/%Y - %H:%M"), "05/03/2014 - 06:30");
    EXPECT_EQ(formatInstant(t, "%H:%M:%S %y"), "06:30:07 14");
    EXPECT_EQ(formatInstant(*instantOf({987, 1, 2, 0, 0, 0}), "%Y"), "0987");
}

TEST(Instant, FormatsDurations)
{
    const struct {
        std::int64_t seconds;
        const char* text;
    } rows[] = {{0, "0:00:00"}, {59, "0:00:59"}, {900, "0:15:00"}, {3600, "1:00:00"}, {97420, "27:03:40"},
                {360000, "100:00:00"}};
    for (const auto& row : rows)
        EXPECT_EQ(formatDuration(row.seconds), row.text) << row.seconds;
}

} // namespace
} // namespace kep
