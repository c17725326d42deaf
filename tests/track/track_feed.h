// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the track tests share: the generator's storms as flashes in time
// order, and a tracker fed with them and asked for its tracks round by round.

#include "track/storm_tracker.h"

#include "storm_model.h"

#include "archive/archive_series.h"
#include "archive/instant.h"
#include "timeline/flashes.h"

#include <functional>
#include <vector>

namespace kep::test {

// The flashes of a series read with both column sets, in time order.
std::vector<Flash> flashesOf(const ArchiveSeries& series);

// The flashes of `storms` (cadence 1 s) as `noise` misplaces them, from
// `from` up to `to`.
std::vector<Flash> stormFlashes(const std::vector<bench::StormTrack>& storms, Instant from, Instant to,
                                bench::DetectorNoise noise = {});

// Hands `flashes` to a tracker and asks for its tracks every `stepSeconds`
// from `from` up to `to`, each time with the flashes up to then; `look` is
// told of each round's tracks.
void trackRounds(StormTracker& tracker, const std::vector<Flash>& flashes, Instant from, Instant to,
                 std::int64_t stepSeconds,
                 const std::function<void(Instant now, const std::vector<CellTrack>& tracks)>& look);

// Degrees between two bearings, 0 to 180.
double degreesBetween(double a, double b);

// The bearing of a vector east and north, degrees clockwise from north in [0, 360).
double bearingOfVector(double east, double north);

} // namespace kep::test
