// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/relative_window.h"

#include <charconv>
#include <cstdint>

namespace kep {

namespace {

// Longer than any window within the years 1 to 9999, and small enough that
// the arithmetic below cannot overflow.
constexpr std::int64_t longestSpan = 10000LL * 366 * secondsPerDay;

// The window from `start` to `end`, both given in seconds from the epoch of
// Instant, when both ends lie within the years 1 to 9999.
std::optional<TimeWindow> windowOf(std::int64_t start, std::int64_t end)
{
    if (!instantOf(calendarOf(Instant{start})) || !instantOf(calendarOf(Instant{end})))
        return std::nullopt;
    return TimeWindow{Instant{start}, Instant{end}};
}

// The whole of `text` as a number written with digits only.
std::optional<std::int64_t> digitsValue(std::string_view text)
{
    std::int64_t value = 0;
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The midnight starting the day of YYYY-MM-DD.
std::optional<Instant> isoDay(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const auto year = digitsValue(text.substr(0, 4));
    const auto month = digitsValue(text.substr(5, 2));
    const auto day = digitsValue(text.substr(8, 2));
    if (!year || !month || !day)
        return std::nullopt;
    return instantOf(CalendarTime{int(*year), int(*month), int(*day), 0, 0, 0});
}

} // namespace

std::optional<TimeWindow> dayWindow(std::string_view day, const CalendarTime& now)
{
    std::optional<Instant> midnight;
    if (day == "today" || day == "yesterday") {
        midnight = instantOf(CalendarTime{now.year, now.month, now.day, 0, 0, 0});
        if (midnight && day == "yesterday")
            midnight->seconds -= secondsPerDay;
    } else {
        midnight = isoDay(day);
    }
    if (!midnight)
        return std::nullopt;
    return windowOf(midnight->seconds, midnight->seconds + secondsPerDay);
}

std::optional<std::int64_t> durationSeconds(std::string_view duration)
{
    if (duration.empty())
        return std::nullopt;
    std::int64_t unit = 0;
    switch (duration.back()) {
    case 'm': unit = 60; break;
    case 'h': unit = 3600; break;
    case 'd': unit = secondsPerDay; break;
    default: return std::nullopt;
    }
    const auto count = digitsValue(duration.substr(0, duration.size() - 1));
    if (!count || *count < 1 || *count > longestSpan / unit)
        return std::nullopt;
    return *count * unit;
}

std::optional<TimeWindow> lastWindow(std::string_view duration, const CalendarTime& now)
{
    const auto seconds = durationSeconds(duration);
    const auto end = instantOf(CalendarTime{now.year, now.month, now.day, now.hour, now.minute, 0});
    if (!seconds || !end)
        return std::nullopt;
    return windowOf(end->seconds - *seconds, end->seconds);
}

} // namespace kep
