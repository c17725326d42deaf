// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_http/present_documents.h"

#include "live/json_text.h"
#include "live_publish/published_formats.h"

#include "live/present_text.h"

#include "archive/text_numbers.h"

#include <cmath>

namespace kep {

namespace {

const published::MetricFormat& metric(std::string_view name)
{
    for (const published::MetricFormat& format : published::metrics)
        if (format.name == name)
            return format;
    return published::metrics.front();
}

// Whole numbers without a fraction, as counts and seconds read best.
std::string metricNumber(double value)
{
    constexpr double exactWhole = 9007199254740992.0;  // 2^53
    if (value == std::trunc(value) && std::fabs(value) < exactWhole)
        return std::to_string(static_cast<std::int64_t>(value));
    return formatShortest(value);
}

// A family's HELP and TYPE lines, then its sample when there is one.
void addFamily(std::string& text, std::string_view name, const std::optional<double>& value)
{
    const published::MetricFormat& format = metric(name);
    text += "# HELP " + std::string(format.name) + ' ' + std::string(format.help) + '\n';
    text += "# TYPE " + std::string(format.name) + ' ' + std::string(format.type) + '\n';
    if (value && std::isfinite(*value))
        text += std::string(format.name) + ' ' + metricNumber(*value) + '\n';
}

std::optional<double> secondsOf(const std::optional<Instant>& t)
{
    return t ? std::optional<double>(double(t->seconds)) : std::nullopt;
}

const published::HealthFormat& health(std::string_view status)
{
    for (const published::HealthFormat& format : published::healthStatuses)
        if (format.status == status)
            return format;
    return published::healthStatuses.back();
}

std::string isoTime(Instant t)
{
    return jsonString(formatInstant(t, "%Y-%m-%dT%H:%M:%S").toStdString());
}

std::string check(std::string_view componentType, std::string_view observed, std::string_view status, Instant time)
{
    return "[{\"componentType\": " + jsonString(componentType) + ", \"observedValue\": " + jsonString(observed)
           + ", \"status\": " + jsonString(status) + ", \"time\": " + isoTime(time) + "}]";
}

} // namespace

std::string metricsText(const PresentState& present, const RoundFacts& round, std::uint64_t rounds)
{
    const published::MetricFormat& state = metric("kep_state");
    std::string text = "# HELP " + std::string(state.name) + ' ' + std::string(state.help) + '\n';
    text += "# TYPE " + std::string(state.name) + ' ' + std::string(state.type) + '\n';
    const PublishedState now = publishedStateOf(present);
    for (const published::StateFormat& format : published::states)
        text += std::string(state.name) + "{state=\"" + std::string(format.name) + "\"} "
                + (format.state == now ? '1' : '0') + '\n';
    const bool read = present.lastReading.has_value();
    addFamily(text, "kep_last_reading_timestamp_seconds", secondsOf(present.lastReading));
    addFamily(text, "kep_last_close_flash_distance_meters",
              present.episode ? std::optional(present.episode->lastKm * 1000) : std::nullopt);
    addFamily(text, "kep_all_clear_timestamp_seconds", secondsOf(present.allClear));
    addFamily(text, "kep_warning_level", read ? std::optional(double(present.level)) : std::nullopt);
    addFamily(text, "kep_flashes_last_hour", double(present.flashesLastHour));
    addFamily(text, "kep_rounds_total", double(rounds));
    addFamily(text, "kep_round_duration_seconds", round.durationSeconds);
    return text;
}

HealthDocument healthDocument(const PresentState& present, const RoundFacts& round)
{
    const PublishedState state = publishedStateOf(present);
    const std::string_view presentStatus = state == PublishedState::Unverified ? "fail"
                                           : state == PublishedState::Clear    ? "pass"
                                                                               : "warn";
    const std::string_view archiveStatus = round.archiveReadable ? "pass" : "fail";
    const published::HealthFormat& overall = health(archiveStatus == "fail" ? archiveStatus : presentStatus);
    std::string output = presentTextWithTrack(present, present.updated).toStdString();
    if (!round.archiveReadable)
        output += "; the archive folder cannot be read";
    HealthDocument document{overall.status, overall.httpStatus, {}};
    document.body = "{\n  \"status\": " + jsonString(overall.status) + ",\n  \"description\": "
                    + jsonString("the lightning detector's present") + ",\n  \"output\": " + jsonString(output)
                    + ",\n  \"checks\": {\n    \"present:state\": "
                    + check("component", published::formatOf(state).name, presentStatus, present.updated)
                    + ",\n    \"archive:readable\": "
                    + check("datastore", round.archiveReadable ? "readable" : "unreadable", archiveStatus,
                            present.updated)
                    + "\n  }\n}\n";
    return document;
}

std::string eventFrame(std::string_view name, std::string_view data, std::optional<std::uint64_t> id)
{
    std::string frame = "event: " + std::string(name) + '\n';
    if (id)
        frame += "id: " + std::to_string(*id) + '\n';
    // Each line of the data on a data line of its own: the client joins them with line feeds.
    std::size_t begin = 0;
    while (begin < data.size()) {
        std::size_t end = data.find('\n', begin);
        if (end == std::string_view::npos)
            end = data.size();
        frame += "data: ";
        frame += data.substr(begin, end - begin);
        frame += '\n';
        begin = end + 1;
    }
    return frame + '\n';
}

std::string roundEventData(const PresentState& present, const RoundFacts& round, std::uint64_t rounds)
{
    return "{\"updated\": " + jsonString(formatInstant(present.updated, "%Y-%m-%d %H:%M:%S").toStdString())
           + ", \"every_seconds\": " + std::to_string(round.everySeconds) + ", \"round\": " + std::to_string(rounds)
           + "}";
}

} // namespace kep
