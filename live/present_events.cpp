// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/present_events.h"

#include "live/json_text.h"
#include "live/live_status_file.h"

#include "archive/bearings.h"
#include "archive/text_numbers.h"

#include <cmath>

namespace kep {

namespace {

using State = PublishedState;

// The events between two states of a watched detector (neither unverified).
std::vector<PresentEvent> between(State from, State to)
{
    if (from == to)
        return {};
    switch (to) {
    case State::Approaching:
        if (from == State::Stop)
            return {PresentEvent::AllClear, PresentEvent::Approach};
        return {PresentEvent::Approach};
    case State::Stop: return {PresentEvent::Stop};
    case State::Clear:
        return {from == State::Stop ? PresentEvent::AllClear : PresentEvent::ApproachEnded};
    case State::Unverified: break;
    }
    return {};
}

std::optional<std::string> timeOf(const std::optional<Instant>& t)
{
    return t ? std::optional(statusTime(*t)) : std::nullopt;
}

std::string jsonValue(const std::optional<std::string>& text, bool number)
{
    if (!text)
        return "null";
    return number ? *text : jsonString(*text);
}

} // namespace

std::string_view eventName(PresentEvent event)
{
    switch (event) {
    case PresentEvent::Approach: return "approach";
    case PresentEvent::ApproachEnded: return "approach-ended";
    case PresentEvent::Stop: return "stop";
    case PresentEvent::AllClear: return "all-clear";
    case PresentEvent::Unverified: return "unverified";
    case PresentEvent::Verified: return "verified";
    }
    return "unverified";
}

std::vector<PresentEvent> PresentEvents::take(const PresentState& present)
{
    const State now = publishedStateOf(present);
    const std::optional<State> last = std::exchange(last_, now);
    if (!last) {
        beforeUnverified_ = now == State::Unverified ? State::Clear : now;
        if (now == State::Unverified)
            return {PresentEvent::Unverified};
        return between(State::Clear, now);
    }
    if (*last == now)
        return {};
    if (now == State::Unverified) {
        beforeUnverified_ = *last;
        return {PresentEvent::Unverified};
    }
    if (*last != State::Unverified)
        return between(*last, now);
    std::vector<PresentEvent> events{PresentEvent::Verified};
    if (now != beforeUnverified_ && (now == State::Stop || now == State::Approaching))
        events.push_back(now == State::Stop ? PresentEvent::Stop : PresentEvent::Approach);
    return events;
}

EventFacts eventFacts(PresentEvent event, const PresentState& present)
{
    EventFacts facts;
    facts.time = statusTime(present.updated);
    facts.event = std::string(eventName(event));
    const State state = publishedStateOf(present);
    facts.state = std::string(formatOf(state).name);
    facts.since = timeOf(state == State::Approaching ? std::optional(present.approach->raised) : present.since);
    facts.allClear = timeOf(present.allClear);
    if (present.episode && std::isfinite(present.episode->lastKm))
        facts.lastKm = formatShortest(present.episode->lastKm);

    const bool ofTheTrack = event == PresentEvent::Approach || event == PresentEvent::ApproachEnded;
    const CellTrack* track = present.track ? &*present.track : present.approach ? &present.approach->track : nullptr;
    if (ofTheTrack && track) {
        facts.bearing = statusDegrees(track->bearing);
        facts.compass = std::string(compassPoint(track->bearing));
    } else if (!ofTheTrack && present.episode && std::isfinite(present.episode->lastDirection)) {
        facts.bearing = formatWhole(present.episode->lastDirection);
        facts.compass = std::string(compassPoint(present.episode->lastDirection));
    }
    if (present.track) {
        facts.eta = timeOf(present.track->eta);
        facts.speedKmh = formatOneDecimal(present.track->speedKmh);
    }
    return facts;
}

std::vector<std::pair<std::string, std::string>> eventEnvironment(const EventFacts& facts,
                                                                  const std::string& statusPath)
{
    const auto text = [](const std::optional<std::string>& value) { return value.value_or(std::string()); };
    return {{"KEP_EVENT", facts.event},          {"KEP_STATE", facts.state},
            {"KEP_SINCE", text(facts.since)},    {"KEP_ALL_CLEAR", text(facts.allClear)},
            {"KEP_LAST_KM", text(facts.lastKm)}, {"KEP_BEARING", text(facts.bearing)},
            {"KEP_COMPASS", text(facts.compass)}, {"KEP_ETA", text(facts.eta)},
            {"KEP_SPEED_KMH", text(facts.speedKmh)}, {"KEP_STATUS_FILE", statusPath}};
}

std::string eventLine(const EventFacts& facts, const PresentState& present)
{
    std::string line = "{\"time\": " + jsonString(facts.time) + ", \"event\": " + jsonString(facts.event)
                       + ", \"state\": " + jsonString(facts.state) + ", \"since\": " + jsonValue(facts.since, false)
                       + ", \"all_clear\": " + jsonValue(facts.allClear, false)
                       + ", \"last_km\": " + jsonValue(facts.lastKm, true)
                       + ", \"bearing\": " + jsonValue(facts.bearing, true)
                       + ", \"compass\": " + jsonValue(facts.compass, false) + ", \"eta\": " + jsonValue(facts.eta, false)
                       + ", \"speed_kmh\": " + jsonValue(facts.speedKmh, true) + ", \"track\": ";
    if (!present.track)
        return line + "null}\n";
    std::string members;
    for (const auto& [name, value] : trackJsonMembers(*present.track, present.updated))
        members += (members.empty() ? "" : ", ") + jsonString(name) + ": " + value;
    return line + '{' + members + "}}\n";
}

} // namespace kep
