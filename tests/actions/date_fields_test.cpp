// SPDX-License-Identifier: GPL-3.0-or-later
// "YYYY MM DD hh mn" on a command line, as kep-plot and the storm viewer
// take it: the fields as typed, the year rule, the usage errors, the minute.

#include "actions/date_fields.h"

#include <gtest/gtest.h>

#include <optional>

namespace kep {
namespace {

const std::string formError = "the option --end takes the date and time as five whole numbers separated by spaces, "
                              "year month day hour minute, as in \"2014 03 05 10 00\", not ";

TEST(DateFields, TheFiveNumbersAsTypedOrTheUsageError)
{
    const struct {
        const char* name;
        std::string value;
        std::array<std::string, 5> fields;  // when sound
        std::string error;
    } rows[] = {
        {"plain", "2014 03 05 10 00", {"2014", "03", "05", "10", "00"}, ""},
        {"runs of spaces, leading zeros kept", "  2014  3 5 012 0 ", {"2014", "3", "5", "012", "0"}, ""},
        {"first year", "1900 01 01 00 00", {"1900", "01", "01", "00", "00"}, ""},
        {"last year", "2099 12 31 23 59", {"2099", "12", "31", "23", "59"}, ""},
        {"four numbers", "2014 03 05 10", {}, formError + "\"2014 03 05 10\""},
        {"six numbers", "2014 03 05 10 00 00", {}, formError + "\"2014 03 05 10 00 00\""},
        {"empty", "", {}, formError + "\"\""},
        {"a sign", "2014 03 05 -1 00", {}, formError + "\"2014 03 05 -1 00\""},
        {"a plus", "2014 03 05 +1 00", {}, formError + "\"2014 03 05 +1 00\""},
        {"a tab", "2014\t03 05 10 00", {}, formError + "\"2014\t03 05 10 00\""},
        {"dashes and a colon", "2014-03-05 10:00", {}, formError + "\"2014-03-05 10:00\""},
        {"a letter", "2014 03 x 10 00", {}, formError + "\"2014 03 x 10 00\""},
        {"two-digit year", "14 03 05 10 00", {},
         "the year 14 of --end is not one a detector logged in: give the year with four digits, 1900 to 2099"},
        {"year with leading zeros", "0014 03 05 10 00", {},
         "the year 0014 of --end is not one a detector logged in: give the year with four digits, 1900 to 2099"},
        {"year before 1900", "1899 12 31 23 59", {},
         "the year 1899 of --end is not one a detector logged in: give the year with four digits, 1900 to 2099"},
        {"year past 2099", "2100 01 01 00 00", {},
         "the year 2100 of --end is not one a detector logged in: give the year with four digits, 1900 to 2099"},
        {"year past any integer", "99999999999999999999 01 01 00 00", {},
         "the year 99999999999999999999 of --end is not one a detector logged in: give the year with four digits, "
         "1900 to 2099"},
    };
    for (const auto& row : rows) {
        const DateFields read = readDateFields("--end", row.value);
        EXPECT_EQ(read.error, row.error) << row.name;
        if (row.error.empty()) {
            EXPECT_EQ(read.fields, row.fields) << row.name;
        }
    }
}

TEST(DateFields, TheMinuteTheFieldsName)
{
    const struct {
        const char* name;
        std::array<std::string, 5> fields;
        std::optional<CalendarTime> minute;
    } rows[] = {
        {"a minute", {"2014", "03", "05", "10", "07"}, CalendarTime{2014, 3, 5, 10, 7, 0}},
        {"leap day", {"2016", "2", "29", "0", "0"}, CalendarTime{2016, 2, 29, 0, 0, 0}},
        {"month 13", {"2014", "13", "05", "10", "00"}, std::nullopt},
        {"31 April", {"2014", "04", "31", "10", "00"}, std::nullopt},
        {"29 February of a common year", {"2014", "02", "29", "10", "00"}, std::nullopt},
        {"hour 24", {"2014", "03", "05", "24", "00"}, std::nullopt},
        {"minute 60", {"2014", "03", "05", "10", "60"}, std::nullopt},
        {"a day past any calendar", {"2014", "03", "99999999999", "10", "00"}, std::nullopt},
    };
    for (const auto& row : rows) {
        const std::optional<Instant> minute = minuteOfDateFields(row.fields);
        EXPECT_EQ(minute, row.minute ? instantOf(*row.minute) : std::nullopt) << row.name;
    }
}

} // namespace
} // namespace kep
