// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The present as a small JSON file for a wall screen or a web page:
//   {"updated", "last_reading", "level", "flag", "state",
//    "stop": {"state", "since", "last_close_flash", "last_km", "last_bearing", "closest_km", "all_clear"},
//    "flashes_last_hour",
//    "track": {"bearing", "compass", "distance_km", "speed_kmh", "heading", "closing_kmh",
//              "near_edge_km", "eta", "eta_plus_minus_minutes", "text"},
//    "approach": {"raised", "bearing", "compass", "distance_km", "speed_kmh", "eta"}}
// (live_publish/published_formats.h lists every member with its meaning).
// Times as "YYYY-MM-DD hh:mm:ss" on the detector's clock, km and bearings as
// numbers (km in the shortest form that reads back), null where there is none.

#include "live/present_state.h"

#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace kep {

// The file's text: one member a line, locale-free, ended by a line feed.
std::string liveStatusJson(const PresentState& state);

// A time as the status file writes it, "YYYY-MM-DD hh:mm:ss" (without quotes).
std::string statusTime(Instant t);

// A track's bearing or heading as the status file writes it: whole degrees, 0 to 359.
std::string statusDegrees(double bearing);

// The members of "track" for `track` told at `now`: name and JSON value, in order.
std::vector<std::pair<std::string, std::string>> trackJsonMembers(const CellTrack& track, Instant now);

// Writes `statusJson` (that text, with whatever members the watch adds) to
// `path`, replacing the earlier file only once it is whole
// (output/file_replacement.h). Throws Failure naming the path and the reason.
void writeLiveStatus(const std::string& statusJson, const QString& path);

} // namespace kep
