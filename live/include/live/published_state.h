// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The present in one word, as the status file, the events file, the
// --on-change command and the network publish it: clear, approaching, stop
// or unverified. The table is live_publish/published_formats.h's too.

#include "live/present_state.h"

#include <array>
#include <string_view>

namespace kep {

enum class PublishedState { Clear, Approaching, Stop, Unverified };

// Unverified while no reading came for G minutes, else stop while a stop
// runs, else approaching while an approach alarm runs (approachRuns), else clear.
PublishedState publishedStateOf(const PresentState& present);

struct StateFormat {
    PublishedState state;
    std::string_view name;  // in the status JSON, the events, the MQTT state topic and the metrics' label
    std::string_view word;  // on the page
};

inline constexpr std::array<StateFormat, 4> presentStates{{
    {PublishedState::Clear, "clear", "Clear"},
    {PublishedState::Approaching, "approaching", "Approaching"},
    {PublishedState::Stop, "stop", "STOP"},
    {PublishedState::Unverified, "unverified", "Unverified"},
}};

const StateFormat& formatOf(PublishedState state);

} // namespace kep
