// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows of kep-plot's --day and --last (and of the storm viewer's
// quick buttons), worked out from a "now" given as
// calendar fields by plain calendar arithmetic: no time zone takes part, so a
// daylight-saving change cannot shift a window.

#include "archive/instant.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kep {

// `day` is today, yesterday or YYYY-MM-DD: that whole calendar day, from its
// 00:00 to 00:00 of the next day. Nothing for any other text, or a day whose
// window leaves the years 1 to 9999.
std::optional<TimeWindow> dayWindow(std::string_view day, const CalendarTime& now);

// `duration` is a whole number above 0 followed by m (minutes), h (hours) or
// d (days): the window of that length ending at the minute of `now`. Nothing
// for any other text, or a window that starts before the year 1.
std::optional<TimeWindow> lastWindow(std::string_view duration, const CalendarTime& now);

// The seconds of such a `duration`; nothing for any other text or a length
// beyond any window within the years 1 to 9999.
std::optional<std::int64_t> durationSeconds(std::string_view duration);

} // namespace kep
