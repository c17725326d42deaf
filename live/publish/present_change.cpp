// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_publish/present_change.h"

namespace kep {

std::string presentWithoutRoundTime(std::string_view statusJson)
{
    constexpr std::string_view member = "\"updated\":";
    const std::size_t at = statusJson.find(member);
    if (at == std::string_view::npos)
        return std::string(statusJson);
    // The value is a time in quotes or null: it ends at the member's comma or the line's end.
    const std::size_t valueEnd = statusJson.find_first_of(",\n}", at + member.size());
    std::string without(statusJson.substr(0, at + member.size()));
    if (valueEnd != std::string_view::npos)
        without += statusJson.substr(valueEnd);
    return without;
}

bool PresentChange::take(std::string_view statusJson)
{
    std::string present = presentWithoutRoundTime(statusJson);
    if (any_ && present == last_)
        return false;
    any_ = true;
    last_ = std::move(present);
    return true;
}

} // namespace kep
