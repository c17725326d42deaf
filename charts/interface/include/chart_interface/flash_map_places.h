// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the flash map puts each flash: its bearing from the site (as
// archive/bearings.h reads it), its distance within the map's range, and the
// counts of the flashes it places and of those it cannot. The map and the
// action that reports its counts both follow these rules.

#include "archive/archive_series.h"
#include "archive/bearings.h"
#include "archive/instant.h"
#include "archive/time_spans.h"

#include <cstdint>
#include <optional>

namespace kep {

enum class MapPlace {
    NoFlash,           // distance 0: the slot holds no flash
    Placed,            // drawn at its bearing and distance
    WithoutDirection,  // a direction that is not finite
    OutsideRange,      // a distance beyond the range, or below 0
};

// Where a flash of `distance` (hundredths of a km, as logged) and
// `direction` goes on a map reaching `rangeKm` from the site. A flash exactly
// at the range is placed, on the map's edge.
MapPlace mapPlaceOf(double distance, double direction, double rangeKm);

// The automatic range for a farthest placed flash at `farthestKm`: the
// smallest reference distance at or beyond it, or, beyond the largest, the
// farthest flash rounded up to a whole 10 km.
double automaticMapRange(double farthestKm);

// The range of the map of `series`: `fixedRangeKm` (finite, above 0), or
// the automatic range of the farthest flash that has a direction.
double flashMapRange(const ArchiveSeries& series, std::optional<double> fixedRangeKm);

struct FlashMapCounts {
    std::int64_t flashes = 0;           // non-zero distances over the four slots
    std::int64_t plotted = 0;           // placed on the map
    std::int64_t withoutDirection = 0;  // not placed: the direction is not finite
    std::int64_t outsideRange = 0;      // not placed: beyond the range (or below 0)
};

// The counts of the flashes of `series` logged from `from` to `to` (both
// included) on a map reaching `rangeKm`; they lie among the readings of
// `candidates` (TimeSpans::around).
FlashMapCounts countFlashMap(const ArchiveSeries& series, double rangeKm, Instant from, Instant to,
                             const ReadingSpans& candidates);

// The counts of every flash of `series` on its map (the range as
// flashMapRange gives it). Throws when the series does not hold the four
// flash distances and directions of every reading.
FlashMapCounts countFlashMap(const ArchiveSeries& series, std::optional<double> fixedRangeKm);

} // namespace kep
