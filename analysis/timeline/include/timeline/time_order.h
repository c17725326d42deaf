// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The readings of level runs in time order, one reading per second.

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kep {

// `count` readings at `first`, `first` + `step`, ... (seconds; `step` is 0
// for a single reading), all at `level`.
struct TimeRun {
    std::int64_t first = 0;
    std::int64_t step = 0;
    std::int64_t count = 0;
    std::uint8_t level = 0;

    std::int64_t last() const { return first + (count - 1) * step; }
};

// Calls `take` with the readings of `runs` (in reading order) as runs in
// strictly increasing time. Readings of one second become one, at the level
// of the last of them in reading order. Runs that overlap in time (a day read
// twice) are merged reading by reading; the rest pass whole. Throws Failure
// for more than 2^32 - 1 runs.
void forEachInTimeOrder(const std::vector<LevelRun>& runs, const std::function<void(const TimeRun&)>& take);

// The readings of `run` from `from` up to, not including, `to`; nothing when none is.
std::optional<TimeRun> clipped(const TimeRun& run, Instant from, Instant to);

// The readings from `from` up to, not including, `to`, as forEachInTimeOrder hands them.
std::vector<TimeRun> inTimeOrder(const std::vector<LevelRun>& runs, Instant from, Instant to);

} // namespace kep
