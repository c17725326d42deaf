// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/minute_text.h"

#include "archive/text_numbers.h"

namespace kep {

QString minuteText(Instant t)
{
    return formatInstant(t, "%Y-%m-%d %H:%M");
}

std::optional<Instant> minuteOfText(std::string_view text)
{
    if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':')
        return std::nullopt;
    const auto field = [text](std::size_t at, std::size_t length) { return parsePlainWhole(text.substr(at, length)); };
    const auto year = field(0, 4), month = field(5, 2), day = field(8, 2), hour = field(11, 2), minute = field(14, 2);
    if (!year || !month || !day || !hour || !minute)
        return std::nullopt;
    return instantOf({int(*year), int(*month), int(*day), int(*hour), int(*minute), 0});
}

} // namespace kep
