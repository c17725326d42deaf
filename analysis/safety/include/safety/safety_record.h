// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything the site's record of a window holds: the safety log, how well
// the warnings warned of its stops, and the gaps in the detector's log.

#include "safety/safety_log.h"
#include "safety/warning_performance.h"
#include "track/storm_tracker.h"

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <vector>

namespace kep {

// A stretch of the window in which the detector logged nothing: longer than
// G minutes between consecutive readings, or from the window's start to its
// first reading, or from its last reading to the window's end.
struct DataGap {
    Instant from;
    Instant to;

    bool operator==(const DataGap&) const = default;
};

struct SafetyRecord {
    Instant t_start;  // the window
    Instant t_end;
    SafetyRule rule;   // R, W, G
    TrackRule track;   // P, T
    SafetyLog log;
    WarningPerformance performance;  // leads one per episode of `log`
    std::vector<DataGap> gaps;       // in time order, back-to-back ones joined
};

// The gaps of the window `t_start` to `t_end`, as the warning periods cut
// them: readings from `t_start` up to, not including, `t_end`. Throws
// Failure as warningPeriods does.
std::vector<DataGap> dataGaps(const ArchiveSeries& readings, Instant t_start, Instant t_end, int gapMinutes);

// Where the readings of a record start: performanceReadingStart, which lies
// at or before the safety log's readingStart.
Instant recordReadingStart(Instant t_start, const SafetyRule& rule, const TrackRule& track);

// The record of the window, from readings read with both column sets from
// recordReadingStart(t_start, rule, track) to `t_end`. Throws Failure as
// safetyLog and warningPerformance do.
SafetyRecord safetyRecord(const ArchiveSeries& readings, Instant t_start, Instant t_end, const SafetyRule& rule,
                          const TrackRule& track);

} // namespace kep
