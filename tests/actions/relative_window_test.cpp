// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/relative_window.h"

#include <gtest/gtest.h>

namespace kep {
namespace {

struct Row {
    const char* name;
    CalendarTime now;
    const char* option;
    const char* start;  // nullptr: the option is refused
    const char* end;
};

// The window's ends as --start and --end would give them, "YYYY MM DD hh mn".
QString words(Instant t)
{
    return formatInstant(t, "%Y %m %d %H %M");
}

void expectWindows(const std::vector<Row>& rows,
                   std::optional<TimeWindow> (*window)(std::string_view, const CalendarTime&))
{
    for (const Row& row : rows) {
        const std::optional<TimeWindow> got = window(row.option, row.now);
        if (!row.start) {
            EXPECT_FALSE(got) << row.name << ": gave " << words(got->t_start).toStdString() << " to "
                              << words(got->t_end).toStdString();
            continue;
        }
        if (!got) {
            ADD_FAILURE() << row.name << ": refused";
            continue;
        }
        EXPECT_EQ(words(got->t_start), row.start) << row.name;
        EXPECT_EQ(words(got->t_end), row.end) << row.name;
    }
}

TEST(RelativeWindow, DayIsTheWholeCalendarDay)
{
    const CalendarTime morning{2024, 3, 1, 8, 30, 15};
    expectWindows(
        {
            {"today", morning, "today", "2024 03 01 00 00", "2024 03 02 00 00"},
            {"today at the last second of a year", {2023, 12, 31, 23, 59, 59}, "today", "2023 12 31 00 00",
             "2024 01 01 00 00"},
            {"yesterday back over a leap day", morning, "yesterday", "2024 02 29 00 00", "2024 03 01 00 00"},
            {"yesterday back over 28 February", {2023, 3, 1, 0, 0, 0}, "yesterday", "2023 02 28 00 00",
             "2023 03 01 00 00"},
            {"yesterday back over a new year", {2024, 1, 1, 0, 0, 59}, "yesterday", "2023 12 31 00 00",
             "2024 01 01 00 00"},
            {"yesterday back over a month of 30 days", {2014, 5, 1, 23, 59, 0}, "yesterday", "2014 04 30 00 00",
             "2014 05 01 00 00"},
            {"date of a leap day", morning, "2024-02-29", "2024 02 29 00 00", "2024 03 01 00 00"},
            {"date before a century's missing leap day", morning, "1900-02-28", "1900 02 28 00 00",
             "1900 03 01 00 00"},
            {"date before a leap day of a 400th year", morning, "2000-02-28", "2000 02 28 00 00",
             "2000 02 29 00 00"},
            {"date on the last day of a year", morning, "2014-12-31", "2014 12 31 00 00", "2015 01 01 00 00"},
            {"date in the first year", morning, "0001-01-01", "0001 01 01 00 00", "0001 01 02 00 00"},
            {"date whose next day is beyond 9999", morning, "9999-12-31", nullptr, nullptr},
            {"yesterday of the first day", {1, 1, 1, 12, 0, 0}, "yesterday", nullptr, nullptr},
            {"29 February of a common year", morning, "2023-02-29", nullptr, nullptr},
            {"29 February of a century", morning, "1900-02-29", nullptr, nullptr},
            {"month 13", morning, "2024-13-01", nullptr, nullptr},
            {"month 0", morning, "2024-00-10", nullptr, nullptr},
            {"day 0", morning, "2024-01-00", nullptr, nullptr},
            {"year 0", morning, "0000-01-01", nullptr, nullptr},
            {"one-digit month", morning, "2024-1-05", nullptr, nullptr},
            {"slashes", morning, "2024/01/05", nullptr, nullptr},
            {"signed year", morning, "+024-01-05", nullptr, nullptr},
            {"blank before", morning, " 2024-01-05", nullptr, nullptr},
            {"time after the date", morning, "2024-01-05T00", nullptr, nullptr},
            {"tomorrow", morning, "tomorrow", nullptr, nullptr},
            {"capital", morning, "Today", nullptr, nullptr},
            {"empty", morning, "", nullptr, nullptr},
        },
        dayWindow);
}

TEST(RelativeWindow, LastEndsAtTheCurrentMinute)
{
    const CalendarTime morning{2024, 3, 1, 8, 30, 15};
    expectWindows(
        {
            {"90 minutes", morning, "90m", "2024 03 01 07 00", "2024 03 01 08 30"},
            {"24 hours back over a leap day", morning, "24h", "2024 02 29 08 30", "2024 03 01 08 30"},
            {"48 hours back over a common February's end", {2023, 3, 1, 8, 30, 0}, "48h", "2023 02 27 08 30",
             "2023 03 01 08 30"},
            {"7 days back over a new year", {2024, 1, 3, 0, 5, 59}, "7d", "2023 12 27 00 05", "2024 01 03 00 05"},
            {"1 minute back over midnight of a new year", {2024, 1, 1, 0, 0, 30}, "1m", "2023 12 31 23 59",
             "2024 01 01 00 00"},
            {"365 days in a leap year", {2024, 12, 31, 12, 0, 0}, "365d", "2024 01 01 12 00", "2024 12 31 12 00"},
            {"31 days back from 31 March", {2023, 3, 31, 6, 0, 0}, "31d", "2023 02 28 06 00", "2023 03 31 06 00"},
            // 31 March 2024 lost an hour in much of Europe: calendar hours are counted all the same.
            {"24 hours over a daylight-saving change", {2024, 3, 31, 12, 0, 0}, "24h", "2024 03 30 12 00",
             "2024 03 31 12 00"},
            {"leading zero", morning, "090m", "2024 03 01 07 00", "2024 03 01 08 30"},
            {"back to the first minute of the year 1", {1, 1, 1, 0, 30, 0}, "30m", "0001 01 01 00 00",
             "0001 01 01 00 30"},
            {"back before the year 1", {1, 1, 1, 0, 30, 0}, "31m", nullptr, nullptr},
            {"far beyond every year", morning, "3660000d", nullptr, nullptr},
            {"a count that overflows", morning, "99999999999999999999d", nullptr, nullptr},
            {"zero", morning, "0m", nullptr, nullptr},
            {"no unit", morning, "90", nullptr, nullptr},
            {"no count", morning, "h", nullptr, nullptr},
            {"seconds", morning, "90s", nullptr, nullptr},
            {"capital unit", morning, "7D", nullptr, nullptr},
            {"fraction", morning, "1.5h", nullptr, nullptr},
            {"negative", morning, "-5m", nullptr, nullptr},
            {"plus sign", morning, "+5m", nullptr, nullptr},
            {"blank inside", morning, "5 m", nullptr, nullptr},
            {"two units", morning, "1h30m", nullptr, nullptr},
            {"empty", morning, "", nullptr, nullptr},
        },
        lastWindow);
}

} // namespace
} // namespace kep
