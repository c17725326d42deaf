// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every name under which the present is published, written down once: the
// states, the status file's members, the HTTP routes and their content
// types, the events of /events, the metrics, the health statuses and the
// MQTT topics. docs/network.md lists the same tables; a test holds the page,
// the status file and kep-plot(1) to these.

#include "live/present_state.h"
#include "live/published_state.h"

#include "output/output_names.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kep {

namespace published {

// The present's states (live/published_state.h, where the status file and
// the events take them from).
using kep::StateFormat;
using kep::formatOf;
inline constexpr const auto& states = presentStates;

struct StatusMember {
    std::string_view name;  // a nested member after its object's name and a point: "stop.state"
    std::string_view meaning;
};

// The members of the status JSON (live/live_status_file.h), every
// publisher's and the status file's, in the order the file holds them.
inline constexpr std::array<StatusMember, 32> statusMembers{{
    {"updated", "the round's time (the local clock)"},
    {"last_reading", "the latest reading's time"},
    {"level", "that reading's warning level: 1 caution, 2 warning, 3 alert, else 0"},
    {"flag", "that reading's warning flag"},
    {"state", "the present: clear, approaching, stop or unverified"},
    {"stop", "the window's last stop"},
    {"stop.state", "clear, stop or unverified"},
    {"stop.since", "clear: the last all-clear or the first reading; stop: its start; unverified: the last reading"},
    {"stop.last_close_flash", "the last flash within the radius"},
    {"stop.last_km", "its distance, km"},
    {"stop.last_bearing", "its direction, degrees"},
    {"stop.closest_km", "the stop's closest flash, km"},
    {"stop.all_clear", "the last close flash + W"},
    {"flashes_last_hour", "flashes of the readings of the last 60 minutes"},
    {"track", "the approaching cell expected within the radius first, or null"},
    {"track.bearing", "of its centre, whole degrees"},
    {"track.compass", "of its centre: N, NNE, ... NNW"},
    {"track.distance_km", "of its centre, km"},
    {"track.speed_kmh", "of its centre over the ground, km/h"},
    {"track.heading", "where it moves to, whole degrees"},
    {"track.closing_kmh", "how fast its distance shrinks, km/h"},
    {"track.near_edge_km", "the distance of its near edge, km"},
    {"track.eta", "when its near edge is expected within the radius"},
    {"track.eta_plus_minus_minutes", "that time's uncertainty, whole minutes"},
    {"track.text", "the track in the status line's words"},
    {"approach", "the approach alarm running, or null"},
    {"approach.raised", "when it was raised"},
    {"approach.bearing", "its cell's centre then, whole degrees"},
    {"approach.compass", "the same in compass words"},
    {"approach.distance_km", "its cell's centre then, km"},
    {"approach.speed_kmh", "its cell's speed then, km/h"},
    {"approach.eta", "when its cell's near edge was expected within the radius then"},
}};

struct RouteFormat {
    std::string path;
    std::string_view contentType;
};

// The HTTP routes, the live charts' last (/charts/ and each chart's fixed
// file name, output/output_names.h).
const std::vector<RouteFormat>& routes();

inline constexpr std::string_view chartsPath = "/charts/";

// The route of a live chart: chartsPath and the chart's fixed file name.
std::string chartRoute(LiveOutput chart);

// The live charts the server may serve, in the order of the routes.
inline constexpr std::array<LiveOutput, 3> liveCharts{LiveOutput::WarningsChart, LiveOutput::FlashesChart,
                                                      LiveOutput::FlashMap};

struct EventFormat {
    std::string_view name;
    std::string_view data;  // what its data lines hold
};

inline constexpr std::array<EventFormat, 2> events{{
    {"status", "the status JSON, at connection and after each round in which the present changed"},
    {"round", "{\"updated\", \"every_seconds\", \"round\"}, after every round"},
}};

struct MetricFormat {
    std::string_view name;
    std::string_view type;
    std::string_view help;
};

// Times are seconds from 1970-01-01 00:00:00 of the detector's calendar: its
// wall-clock time counted as if it were UTC (its clock has no time zone), so
// that a clock set to the site's local time reads back as that local time.
inline constexpr std::array<MetricFormat, 8> metrics{{
    {"kep_state", "gauge", "1 for the present state (label state: clear, approaching, stop, unverified), 0 for the others."},
    {"kep_last_reading_timestamp_seconds", "gauge",
     "The latest reading's time: seconds from 1970-01-01 00:00:00 on the detector's clock, which has no time zone: its wall-clock time counted as if it were UTC."},
    {"kep_last_close_flash_distance_meters", "gauge", "The distance of the last stop's last close flash, in meters."},
    {"kep_all_clear_timestamp_seconds", "gauge",
     "The last stop's all-clear: seconds from 1970-01-01 00:00:00 on the detector's clock, which has no time zone: its wall-clock time counted as if it were UTC."},
    {"kep_warning_level", "gauge", "The latest reading's warning level: 1 caution, 2 warning, 3 alert, else 0."},
    {"kep_flashes_last_hour", "gauge", "Flashes of the readings of the last 60 minutes, each slot counted."},
    {"kep_rounds_total", "counter", "Rounds of the watch since it started."},
    {"kep_round_duration_seconds", "gauge", "How long the last round took, in seconds."},
}};

struct HealthFormat {
    std::string_view status;
    int httpStatus;
    std::string_view when;
};

inline constexpr std::array<HealthFormat, 3> healthStatuses{{
    {"pass", 200, "clear"},
    {"warn", 200, "a stop or an approach is running"},
    {"fail", 503, "unverified, or the archive folder cannot be read"},
}};

struct TopicFormat {
    std::string_view suffix;  // after PREFIX/
    std::string_view payload;
};

inline constexpr std::array<TopicFormat, 3> topics{{
    {"status", "the status JSON"},
    {"state", "clear, approaching, stop or unverified"},
    {"available", "online; the last will offline"},
}};

// The topic prefix of the discovery messages unless another is given: the
// discovery convention's own.
inline constexpr std::string_view discoveryPrefix = "homeassistant";

} // namespace published

} // namespace kep
