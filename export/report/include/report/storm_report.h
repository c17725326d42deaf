// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The storm and coverage report: for each calendar day of a window, how long
// the detector was logging and at which warning level, and how many flashes
// came how close.

#include "archive/archive_series.h"
#include "archive/instant.h"
#include "archive/reference_distances.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kep {

// The flash rings are bounded by the reference distances: each distance is
// the upper edge of the ring below it, and the last ring lies beyond them all.
inline constexpr std::size_t ringCount = referenceDistanceCount + 1;

// Gaps: intervals between readings longer than this many minutes (1 to 1440).
inline constexpr int defaultGapMinutes = 5;
inline constexpr int minGapMinutes = 1;
inline constexpr int maxGapMinutes = 1440;

struct ClosestFlash {
    double km = 0;
    Instant time;                // the first reading, in time order, holding it
    double direction = 0;  // whole; of the lowest slot of that reading at that distance
};

// One row of the report: a calendar day, or the total of all days. Seconds
// are whole seconds of the day (of the window for the total).
struct StormDay {
    Instant midnight;  // 00:00:00 of the day; the window's start date for the total
    std::int64_t readings = 0;
    std::int64_t covered_s = 0;      // held by any reading
    std::int64_t gaps = 0;           // gaps that start on the day
    std::int64_t longest_gap_s = 0;  // 0 without a gap
    std::array<std::int64_t, 3> level_s{};  // held by readings at level 1 (caution), 2 (warning), 3 (alert)
    std::int64_t flashes = 0;
    std::array<std::int64_t, ringCount> rings{};  // flashes per ring, the last beyond the farthest distance
    std::optional<ClosestFlash> closest;

    bool operator==(const StormDay&) const = default;
};

// Every calendar day from the window's start date to its end date, both
// included, and their total. Only the days holding anything are stored: a
// window may span centuries of which the archive fills a few days.
class StormReport {
public:
    StormReport(Instant t_start, Instant t_end, std::vector<StormDay> activeDays, StormDay total);

    std::int64_t dayCount() const { return dayCount_; }
    // The `index`th day from the window's start date, 0 <= index < dayCount().
    StormDay day(std::int64_t index) const;
    const StormDay& total() const { return total_; }

private:
    Instant firstMidnight_;
    std::int64_t dayCount_ = 0;
    std::vector<StormDay> activeDays_;  // ascending; every other day is a row of zeros
    StormDay total_;
};

// Counts the report of the window `t_start` to `t_end` from its readings,
// read with ColumnSet::Both, duplicates and all, in any order of files.
// Throws Failure for other readings, a gap outside 1 to 1440 minutes
// or a window that ends before it starts.
//
// The window's timeline is cut at every reading. An interval runs between two
// consecutive times of: the window's start, each reading (in time order, those
// of one second in reading order), the window's end; one longer than
// `gapMinutes` minutes is a gap. A reading holds from its time to the next
// reading's time, or to the window's end for the last one, unless that
// interval is a gap; what it holds is split at midnight between the days. A
// flash is a non-zero distance in any slot, in km (hundredths / 100).
StormReport countStorm(const ArchiveSeries& series, Instant t_start, Instant t_end, int gapMinutes);

} // namespace kep
