// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the readings of a time range lie in a series. Readings come in
// reading order: files in selection order, each file's lines in time order.
// The series is then a few runs in time order, one per file or fewer, and a
// binary search in each finds a range's readings: a chart zoomed into a day
// of a long window walks that day's readings alone.

#include "instant.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kep {

// Readings `first` to `end` - 1 of a series.
struct ReadingSpan {
    std::size_t first = 0;
    std::size_t end = 0;
};

// Spans in reading order, none overlapping.
using ReadingSpans = std::vector<ReadingSpan>;

class TimeSpans {
public:
    // Finds the runs of `times` (a series' datelist, which must outlive this) in time order.
    explicit TimeSpans(const std::vector<Instant>& times);

    // Spans holding every reading logged from `from` to `to`, in reading
    // order. They hold those readings alone, unless the series is out of
    // order almost everywhere: then they hold every reading, so callers
    // that need exactly the range check each reading's time.
    ReadingSpans around(Instant from, Instant to) const;

private:
    const std::vector<Instant>& times_;
    std::vector<std::size_t> runStarts_;  // none when the runs are too many to search
};

// The readings logged from `from` to `to`, both included, as indexes into
// `times` in time order; those of one second in reading order. Runs in time
// order that follow one another (the days of a window, read in any order)
// are put in order whole; only where runs overlap in time are the readings
// sorted. For std::size_t and std::uint32_t indexes.
template <typename Index>
std::vector<Index> readingsInTimeOrder(const std::vector<Instant>& times, Instant from, Instant to);

} // namespace kep
