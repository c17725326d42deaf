// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The changes of the present that reach people: a storm approaching, a stop,
// its all-clear, the detector silent and back. Each is told to the
// --on-change command in its environment and written to the events file
// as one JSON line, from the same facts.

#include "live/present_state.h"
#include "live/published_state.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kep {

enum class PresentEvent {
    Approach,       // an approach alarm runs, where none did (approaching)
    ApproachEnded,  // the approach alarm ended without a stop (clear)
    Stop,           // a stop began
    AllClear,       // the stop's all-clear came with a reading at or after it
    Unverified,     // no reading for more than G minutes
    Verified,       // readings again after unverified
};

// "approach", "approach-ended", "stop", "all-clear", "unverified", "verified".
std::string_view eventName(PresentEvent event);

// The events of the present from one look to the next, by its published
// state (live/published_state.h):
//   clear -> approaching: approach; approaching -> clear: approach-ended;
//   clear or approaching -> stop: stop; stop -> clear: all-clear;
//   stop -> approaching: all-clear, approach;
//   any -> unverified: unverified;
//   unverified -> any: verified, then stop or approach when the present is
//   that and was not before it went unverified (an all-clear that came while
//   the detector was silent is not told as one: the wait was not watched).
// The first present gives the event of its state unless it is clear.
class PresentEvents {
public:
    std::vector<PresentEvent> take(const PresentState& present);

private:
    std::optional<PublishedState> last_;
    PublishedState beforeUnverified_ = PublishedState::Clear;
};

// What is told of an event, each fact as the status file writes it (times as
// "YYYY-MM-DD hh:mm:ss", km in the shortest form, bearings whole), nothing
// where there is none:
struct EventFacts {
    std::string time;                     // the round's (PresentState::updated)
    std::string event;                    // eventName
    std::string state;                    // the published state's name
    std::optional<std::string> since;     // approaching: the alarm's raising; else stop.since
    std::optional<std::string> allClear;  // stop.all_clear
    std::optional<std::string> lastKm;    // stop.last_km
    // approach, approach-ended: the track's centre (the alarm's when it has
    // none any more); else the last close flash's (stop.last_bearing).
    std::optional<std::string> bearing;
    std::optional<std::string> compass;   // of that bearing: N, NNE, ...
    std::optional<std::string> eta;       // track.eta
    std::optional<std::string> speedKmh;  // track.speed_kmh
};

EventFacts eventFacts(PresentEvent event, const PresentState& present);

// The environment of the --on-change command: KEP_EVENT, KEP_STATE,
// KEP_SINCE, KEP_ALL_CLEAR, KEP_LAST_KM, KEP_BEARING, KEP_COMPASS, KEP_ETA,
// KEP_SPEED_KMH (empty where there is none) and KEP_STATUS_FILE, the status
// file's path `statusPath`; in that order.
std::vector<std::pair<std::string, std::string>> eventEnvironment(const EventFacts& facts,
                                                                  const std::string& statusPath);

// One line of the events file, ended by a line feed:
//   {"time": ..., "event": ..., "state": ..., "since": ..., "all_clear": ...,
//    "last_km": ..., "bearing": ..., "compass": ..., "eta": ..., "speed_kmh": ...,
//    "track": {...} or null}
// the track's members those of the status file's "track".
std::string eventLine(const EventFacts& facts, const PresentState& present);

} // namespace kep
