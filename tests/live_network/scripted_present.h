// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Presents a test hands to the publishers as the watch would: clear, a
// storm approaching, a stop with its last close flash and all-clear, and
// unverified, each at a round time the test names, with the status JSON the
// watch writes for it.

#include "live_publish/present_publisher.h"

#include "live/present_state.h"

#include <string>
#include <string_view>

namespace kep::test {

enum class Scripted { Clear, Approaching, Stop, Unverified };

// The stop runs from 14:01:12 on 5 March 2014; its last close flash is at
// 14:05:12, 12.3 km at bearing 225 (southwest), its all-clear at 14:35:12.
// Approaching: after that all-clear, a cell 24.0 km to the southeast coming
// in at 82 km/h, the approach alarm raised at 14:50:00, its edge expected
// within the radius 12 minutes after the round.
PresentState scriptedPresent(Scripted kind, Instant now);

// "clear", "approaching", "stop" or "unverified"; false for another word.
bool scriptedKindOf(std::string_view word, Scripted& kind);

// Publishes `present` with its status JSON, as the watch's round does.
void publishRound(PresentPublisher& publisher, const PresentState& present, RoundFacts round = {});

} // namespace kep::test
