// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The safety rule on a command line, as kep-plot and the storm viewer take
// it: --radius KM, --wait-minutes W and --gap-minutes G, and the storm
// track's --approach-minutes T and --track-minutes P, with the same checks
// and the same usage errors.

#include "safety/safety_log.h"
#include "track/storm_tracker.h"

#include <optional>
#include <string>

namespace kep {

// The parts of the rule a command line gives.
struct RuleOptions {
    std::optional<double> radiusKm;  // --radius: above 0
    std::optional<int> waitMinutes;  // --wait-minutes: 1 to 1440
    std::optional<int> gapMinutes;   // --gap-minutes: 1 to 1440
    std::optional<int> approachMinutes{};  // --approach-minutes: 1 to 120
    std::optional<int> trackMinutes{};     // --track-minutes: 15 to 180

    // `base` with the parts given put in its place.
    SafetyRule over(SafetyRule base) const;
    TrackRule overTrack(TrackRule base) const;
};

bool isRuleOption(const std::string& option);

// A whole number from `low` to `high` as typed on a command line: decimal
// digits, a minus sign before them at most; nothing for any other text.
std::optional<int> commandLineWhole(const std::string& value, int low, int high);

// Reads `value` of the rule option `option` into `options`. Returns the
// usage error, empty when the value is sound.
std::string readRuleOption(const std::string& option, const std::string& value, RuleOptions& options);

} // namespace kep
