// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Calendar wall-clock instants without any time zone.

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kep {

// A calendar date and time to the second, as a count of whole seconds from
// 1970-01-01 00:00:00 on the proleptic Gregorian calendar. Pure calendar
// arithmetic: no time zone and no daylight saving ever applies.
struct Instant {
    std::int64_t seconds = 0;
    auto operator<=>(const Instant&) const = default;
};

// A time window from `t_start` to `t_end`.
struct TimeWindow {
    Instant t_start;
    Instant t_end;
    bool operator==(const TimeWindow&) const = default;
};

struct CalendarTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

inline constexpr std::int64_t secondsPerDay = 86400;

// Days from 1970-01-01 to the date of `t`; negative before.
constexpr std::int64_t dayNumberOf(Instant t)
{
    return t.seconds / secondsPerDay - (t.seconds % secondsPerDay < 0 ? 1 : 0);
}

// The instant of `t`, or nothing when `t` is no valid date and time
// (year 1-9999, month 1-12, day within the month, hour 0-23, minute and second 0-59).
std::optional<Instant> instantOf(const CalendarTime& t);

// Seconds from midnight to `hour`:`minute`:`second`, or nothing outside 00:00:00 to 23:59:59.
// Inline: the record reader calls it for every reading.
constexpr std::optional<std::int64_t> secondOfDay(int hour, int minute, int second)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    return hour * 3600 + minute * 60 + second;
}

CalendarTime calendarOf(Instant t);

// Length of the window from `a` to `b` in days.
inline double spanDays(Instant a, Instant b)
{
    return static_cast<double>(b.seconds - a.seconds) / secondsPerDay;
}

// A span of whole seconds (0 or more) as h:mm:ss, the hours as many as there are: "0:15:00", "27:03:40".
QString formatDuration(std::int64_t seconds);

// Formats `t` with the date pattern letters %Y (four-digit year), %y, %m, %d,
// %H, %M, %S (two digits, zero-padded); other characters are copied.
QString formatInstant(Instant t, std::string_view pattern);

} // namespace kep
