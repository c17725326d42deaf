// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/date_fields.h"

#include "archive/text_numbers.h"

#include <algorithm>

namespace kep {

DateFields readDateFields(const std::string& option, const std::string& value)
{
    DateFields read;
    std::size_t count = 0;
    bool sound = true;
    for (std::size_t at = 0; sound && at < value.size();) {
        const std::size_t end = std::min(value.find(' ', at), value.size());
        if (end > at) {
            const std::string word = value.substr(at, end - at);
            sound = count < read.fields.size()
                    && std::ranges::all_of(word, [](char c) { return c >= '0' && c <= '9'; });
            if (sound)
                read.fields[count++] = word;
        }
        at = end + 1;
    }
    if (!sound || count != read.fields.size()) {
        read.error = "the option " + option + " takes the date and time as five whole numbers separated by spaces, "
                     "year month day hour minute, as in \"2014 03 05 10 00\", not \"" + value + "\"";
        return read;
    }
    const auto year = parseInteger(read.fields[0]);
    if (!year || *year < firstLoggedYear || *year > lastLoggedYear)
        read.error = "the year " + read.fields[0] + " of " + option + " is not one a detector logged in: give the "
                     "year with four digits, " + std::to_string(firstLoggedYear) + " to "
                     + std::to_string(lastLoggedYear);
    return read;
}

std::optional<Instant> minuteOfDateFields(const std::array<std::string, 5>& fields)
{
    std::array<int, 5> numbers{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto value = parseInteger(fields[i]);
        // Far beyond any calendar field: no date, and no overflow on the way.
        if (!value || *value < 0 || *value > 100000)
            return std::nullopt;
        numbers[i] = int(*value);
    }
    return instantOf({numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], 0});
}

} // namespace kep
