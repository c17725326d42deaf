#include "archive/instant.h"

#include <gtest/gtest.h>

namespace kep {
namespace {

TEST(Instant, CalendarRoundTrip)
{
    const CalendarTime times[] = {
        {1, 1, 1, 0, 0, 0},     {1969, 12, 31, 23, 59, 59}, {1970, 1, 1, 0, 0, 0}, {2000, 2, 29, 12, 30, 15},
        {2014, 3, 5, 10, 15, 30}, {2100, 12, 31, 23, 59, 59}, {9999, 12, 31, 23, 59, 59},
    };
    for (const CalendarTime& t : times) {
        const auto instant = instantOf(t);
        ASSERT_TRUE(instant) << t.year << "-" << t.month << "-" << t.day;
        const CalendarTime back = calendarOf(*instant);
        EXPECT_EQ(back.year, t.year);
        EXPECT_EQ(back.month, t.month);
        EXPECT_EQ(back.day, t.day);
        EXPECT_EQ(back.hour, t.hour);
        EXPECT_EQ(back.minute, t.minute);
        EXPECT_EQ(back.second, t.second);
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

} // namespace
} // namespace kep
