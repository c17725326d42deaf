// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the server answers with, built once per round from the present it
// is handed: the metrics, the health document and the events of /events.

#include "live_publish/present_publisher.h"

#include "live/present_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kep {

// The Prometheus text format (version 0.0.4) of the metrics in
// published::metrics: every family's HELP and TYPE, a sample only where the
// present has a value.
std::string metricsText(const PresentState& present, const RoundFacts& round, std::uint64_t rounds);

struct HealthDocument {
    std::string_view status;  // published::healthStatuses
    int httpStatus = 200;
    std::string body;         // application/health+json
};

HealthDocument healthDocument(const PresentState& present, const RoundFacts& round);

// One Server-Sent Event: its name, an id when given, `data` one line a line.
std::string eventFrame(std::string_view name, std::string_view data, std::optional<std::uint64_t> id);

// The data of the "round" event: {"updated", "every_seconds", "round"}.
std::string roundEventData(const PresentState& present, const RoundFacts& round, std::uint64_t rounds);

} // namespace kep
