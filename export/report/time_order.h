// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The readings of level runs in time order, one reading per second.

#include "archive/archive_series.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kep {

// `count` readings at `first`, `first` + `step`, ... (seconds; `step` is 0
// for a single reading), all at `level`.
struct TimeRun {
    std::int64_t first = 0;
    std::int64_t step = 0;
    std::int64_t count = 0;
    std::uint8_t level = 0;
};

// Calls `take` with the readings of `runs` (in reading order) as runs in
// strictly increasing time. Readings of one second become one, at the level
// of the last of them in reading order. Runs that overlap in time (a day read
// twice) are merged reading by reading; the rest pass whole.
void forEachInTimeOrder(const std::vector<LevelRun>& runs, const std::function<void(const TimeRun&)>& take);

} // namespace kep
