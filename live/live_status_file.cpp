// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_status_file.h"

#include "output/file_replacement.h"
#include "archive/text_numbers.h"

#include <cmath>
#include <optional>

namespace kep {

namespace {

const std::string null = "null";

std::string timeValue(const std::optional<Instant>& t)
{
    return t ? '"' + formatInstant(*t, "%Y-%m-%d %H:%M:%S").toStdString() + '"' : null;
}

// A number JSON can hold; a value no JSON number can be is none.
std::string numberValue(const std::optional<double>& value, std::string (*format)(double))
{
    return value && std::isfinite(*value) ? format(*value) : null;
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
    json += "  \"flashes_last_hour\": " + std::to_string(state.flashesLastHour) + "\n";
    json += "}\n";
    return json;
}

void writeLiveStatus(const std::string& statusJson, const QString& path)
{
    replaceFile(path, QStringLiteral("the live status file"), statusJson);
}

} // namespace kep
