// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_status_file.h"

#include "live/json_text.h"
#include "live/present_text.h"
#include "live/published_state.h"

#include "output/file_replacement.h"
#include "archive/bearings.h"
#include "archive/text_numbers.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace kep {

namespace {

const std::string null = "null";

std::string timeValue(const std::optional<Instant>& t)
{
    return t ? '"' + statusTime(*t) + '"' : null;
}

// A number JSON can hold; a value no JSON number can be is none.
std::string numberValue(const std::optional<double>& value, std::string (*format)(double))
{
    return value && std::isfinite(*value) ? format(*value) : null;
}

std::string oneDecimal(double value)
{
    return numberValue(value, formatOneDecimal);
}

// Members one a line at `indent`.
std::string membersText(const std::vector<std::pair<std::string, std::string>>& members, const std::string& indent)
{
    std::string json;
    for (std::size_t i = 0; i < members.size(); ++i)
        json += indent + jsonString(members[i].first) + ": " + members[i].second + (i + 1 < members.size() ? ",\n" : "\n");
    return json;
}

std::vector<std::pair<std::string, std::string>> approachMembers(const ApproachAlarm& alarm)
{
    const CellTrack& track = alarm.track;
    return {{"raised", timeValue(alarm.raised)},
            {"bearing", statusDegrees(track.bearing)},
            {"compass", jsonString(compassPoint(track.bearing))},
            {"distance_km", oneDecimal(track.distanceKm)},
            {"speed_kmh", oneDecimal(track.speedKmh)},
            {"eta", timeValue(track.eta)}};
}

const char* stateName(StopState state)
{
    switch (state) {
    case StopState::Clear: return "clear";
    case StopState::Stop: return "stop";
    case StopState::Unverified: return "unverified";
    }
    return "unverified";
}

} // namespace

std::string statusTime(Instant t)
{
    return formatInstant(t, "%Y-%m-%d %H:%M:%S").toStdString();
}

std::string statusDegrees(double bearing)
{
    return std::to_string(std::lround(bearing) % 360);
}

std::vector<std::pair<std::string, std::string>> trackJsonMembers(const CellTrack& track, Instant now)
{
    return {{"bearing", statusDegrees(track.bearing)},
            {"compass", jsonString(compassPoint(track.bearing))},
            {"distance_km", oneDecimal(track.distanceKm)},
            {"speed_kmh", oneDecimal(track.speedKmh)},
            {"heading", statusDegrees(track.heading)},
            {"closing_kmh", oneDecimal(track.closingKmh)},
            {"near_edge_km", oneDecimal(track.nearEdgeKm)},
            {"eta", timeValue(track.eta)},
            {"eta_plus_minus_minutes", std::to_string(std::llround(track.etaPlusMinusMinutes))},
            {"text", jsonString(trackText(track, now).toStdString())}};
}

std::string liveStatusJson(const PresentState& state)
{
    const std::optional<StopEpisode>& episode = state.episode;
    const bool read = state.lastReading.has_value();
    const auto ofEpisode = [&episode](auto member) -> std::optional<double> {
        return episode ? std::optional<double>((*episode).*member) : std::nullopt;
    };
    std::string json = "{\n";
    json += "  \"updated\": " + timeValue(state.updated) + ",\n";
    json += "  \"last_reading\": " + timeValue(state.lastReading) + ",\n";
    json += "  \"level\": " + (read ? std::to_string(state.level) : null) + ",\n";
    json += "  \"flag\": " + (read ? std::to_string(state.flag) : null) + ",\n";
    json += "  \"state\": " + jsonString(formatOf(publishedStateOf(state)).name) + ",\n";
    json += "  \"stop\": {\n";
    json += "    \"state\": \"" + std::string(stateName(state.state)) + "\",\n";
    json += "    \"since\": " + timeValue(state.since) + ",\n";
    json += "    \"last_close_flash\": "
            + timeValue(episode ? std::optional(episode->lastCloseFlash) : std::nullopt) + ",\n";
    json += "    \"last_km\": " + numberValue(ofEpisode(&StopEpisode::lastKm), formatShortest) + ",\n";
    json += "    \"last_bearing\": " + numberValue(ofEpisode(&StopEpisode::lastDirection), formatWhole) + ",\n";
    json += "    \"closest_km\": "
            + numberValue(episode ? std::optional(episode->closest.km) : std::nullopt, formatShortest) + ",\n";
    json += "    \"all_clear\": " + timeValue(state.allClear) + "\n";
    json += "  },\n";
    json += "  \"flashes_last_hour\": " + std::to_string(state.flashesLastHour) + ",\n";
    json += "  \"track\": " + (state.track ? "{\n" + membersText(trackJsonMembers(*state.track, state.updated), "    ") + "  }" : null)
            + ",\n";
    json += "  \"approach\": " + (state.approach ? "{\n" + membersText(approachMembers(*state.approach), "    ") + "  }" : null)
            + "\n";
    json += "}\n";
    return json;
}

void writeLiveStatus(const std::string& statusJson, const QString& path)
{
    replaceFile(path, QStringLiteral("the live status file"), statusJson);
}

} // namespace kep
