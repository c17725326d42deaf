// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lightning safety log of a window: when outdoor work stops for close
// lightning and when the all-clear comes (stop episodes), and when the
// detector warns (warning periods).

#include "timeline/flashes.h"
#include "timeline/intervals.h"

#include "archive/archive_series.h"
#include "archive/instant.h"
#include "archive/reference_distances.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kep {

// Flashes this close or closer stop the work: by default 10 nautical miles,
// the flash chart's second reference distance.
inline constexpr double defaultStopRadiusKm = referenceDistancesKm[1];
// Minutes from the last close flash to the all-clear.
inline constexpr int defaultWaitMinutes = 30;
inline constexpr int minWaitMinutes = 1;
inline constexpr int maxWaitMinutes = 1440;

struct SafetyRule {
    double radiusKm = defaultStopRadiusKm;  // R, above 0
    int waitMinutes = defaultWaitMinutes;   // W, 1 to 1440
    int gapMinutes = defaultGapMinutes;     // G, 1 to 1440: the storm report's gaps

    bool operator==(const SafetyRule&) const = default;
};

// The readings of the window `t_start` to `t_end` must be read from W before
// `t_start`, so that a stop already running at `t_start` is seen.
Instant readingStart(Instant t_start, const SafetyRule& rule);

// A stop: from a close flash to W after the last close flash that follows
// within W of the one before.
struct StopEpisode {
    Instant start;  // its first close flash
    Instant lastCloseFlash;
    std::optional<Instant> allClear;  // lastCloseFlash + W; nothing while open
    std::int64_t closeFlashes = 0;
    Flash closest;              // the smallest distance; the first in time order holding it, its lowest slot
    double firstDirection = 0;  // of the lowest close slot of its first reading
    double lastDirection = 0;   // of the highest close slot of its last reading
    double lastKm = 0;          // of that flash
    bool verified = true;       // no gap overlaps the wait from the last close flash to the all-clear

    bool open() const { return !allClear; }
    // Seconds from the start to the all-clear; nothing while open.
    std::optional<std::int64_t> durationSeconds() const;

    bool operator==(const StopEpisode&) const = default;
};

// A maximal stretch held at level 1 (caution), 2 (warning) or 3 (alert).
struct WarningPeriod {
    Instant start;
    Instant end;
    std::uint8_t peakLevel = 1;
    std::array<std::int64_t, 3> level_s{};  // seconds held at levels 1, 2, 3

    bool operator==(const WarningPeriod&) const = default;
};

struct SafetyLog {
    std::vector<StopEpisode> episodes;
    std::vector<WarningPeriod> periods;
};

// For the readings of a window, read with ColumnSet::Both from
// readingStart(t_start, rule) to `t_end` (readings outside are left out):
//
// A close flash is a flash of any slot within `rule.radiusKm`. Taking the
// close flashes in time order (of one second, in reading order and slot
// order), an episode starts at one when none is running and each moves the
// all-clear to its time + W; one at or after the all-clear starts the next.
// An episode is listed when it overlaps [t_start, t_end); it is open when its
// all-clear lies after `t_end` or after the last reading. It is unverified
// when a gap between consecutive readings (longer than G minutes) overlaps
// its wait.
//
// Warning periods are cut from what the readings from `t_start` hold up to
// `t_end` (timeline/intervals.h): holds of level 1-3 that touch form one
// period, which ends where a hold of level 0 or a gap begins.
//
// Throws Failure for readings read otherwise, a rule outside its ranges or a
// window that ends before it starts.
SafetyLog safetyLog(const ArchiveSeries& readings, Instant t_start, Instant t_end, const SafetyRule& rule);
std::vector<StopEpisode> stopEpisodes(const ArchiveSeries& readings, Instant t_start, Instant t_end,
                                      const SafetyRule& rule);
std::vector<WarningPeriod> warningPeriods(const ArchiveSeries& readings, Instant t_start, Instant t_end,
                                          int gapMinutes);

// Whether a stop of `episodes` (in time order, as listed) runs at `t`: from
// its start up to, not including, its all-clear, or on while it is open.
bool stopRunsAt(const std::vector<StopEpisode>& episodes, Instant t);

} // namespace kep
