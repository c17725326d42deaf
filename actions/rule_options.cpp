// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/rule_options.h"

#include "archive/text_numbers.h"
#include "timeline/intervals.h"

#include <charconv>

namespace kep {

std::optional<int> commandLineWhole(const std::string& value, int low, int high)
{
    int parsed = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    if (error != std::errc() || end != value.data() + value.size() || parsed < low || parsed > high)
        return std::nullopt;
    return parsed;
}

SafetyRule RuleOptions::over(SafetyRule base) const
{
    base.radiusKm = radiusKm.value_or(base.radiusKm);
    base.waitMinutes = waitMinutes.value_or(base.waitMinutes);
    base.gapMinutes = gapMinutes.value_or(base.gapMinutes);
    return base;
}

TrackRule RuleOptions::overTrack(TrackRule base) const
{
    base.approachMinutes = approachMinutes.value_or(base.approachMinutes);
    base.trackMinutes = trackMinutes.value_or(base.trackMinutes);
    return base;
}

bool isRuleOption(const std::string& option)
{
    return option == "--radius" || option == "--wait-minutes" || option == "--gap-minutes"
           || option == "--approach-minutes" || option == "--track-minutes";
}

std::string readRuleOption(const std::string& option, const std::string& value, RuleOptions& options)
{
    if (option == "--radius") {
        const auto km = parseReal(value);
        if (!km || !(*km > 0))
            return "\"" + value + "\" is no value for --radius: give a distance in km above 0";
        options.radiusKm = km;
        return {};
    }
    // Each whole-minute option: its range and where it goes.
    const struct {
        const char* name;
        int low, high;
        std::optional<int> RuleOptions::*part;
    } wholes[] = {
        {"--wait-minutes", minWaitMinutes, maxWaitMinutes, &RuleOptions::waitMinutes},
        {"--gap-minutes", minGapMinutes, maxGapMinutes, &RuleOptions::gapMinutes},
        {"--approach-minutes", minApproachMinutes, maxApproachMinutes, &RuleOptions::approachMinutes},
        {"--track-minutes", minTrackMinutes, maxTrackMinutes, &RuleOptions::trackMinutes},
    };
    for (const auto& whole : wholes) {
        if (option != whole.name)
            continue;
        const auto minutes = commandLineWhole(value, whole.low, whole.high);
        if (!minutes)
            return "\"" + value + "\" is no value for " + option;
        options.*whole.part = minutes;
        return {};
    }
    return "unknown option \"" + option + "\"";
}

} // namespace kep
