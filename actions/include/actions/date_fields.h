// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window's end on a command line, "YYYY MM DD hh mn", as kep-plot's and
// the storm viewer's --start and --end take it: five whole numbers of plain
// digits separated by spaces, year month day hour minute, the year one a
// detector logged in, with the same usage errors.

#include "archive/instant.h"

#include <array>
#include <optional>
#include <string>

namespace kep {

// Years a detector may have logged in. A window may span any year, but a
// two-digit year on the command line is a habit that would draw an empty
// chart of the year 14.
inline constexpr int firstLoggedYear = 1900;
inline constexpr int lastLoggedYear = 2099;

struct DateFields {
    std::array<std::string, 5> fields;  // year, month, day, hour, minute, each as typed
    std::string error;                  // the usage error; empty when the value is sound
};

// The five numbers of `value`, the value of the option `option` (--start or
// --end), any run of spaces between them and each as typed, leading zeros
// kept; or the usage error naming the option: for any other text, and for
// a year outside firstLoggedYear to lastLoggedYear.
DateFields readDateFields(const std::string& option, const std::string& value);

// The minute that sound `fields` name; nothing when they name no date and
// time (a month 13, a day 31 in April).
std::optional<Instant> minuteOfDateFields(const std::array<std::string, 5>& fields);

} // namespace kep
