// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The storm and coverage report: for each calendar day of a window, how long
// the detector was logging and at which warning level, how long work was
// stopped for close lightning, and how many flashes came how close.

#include "safety/safety_log.h"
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

// The flash rings are bounded by the reference distances: each distance is
// the upper edge of the ring below it, and the last ring lies beyond them all.
inline constexpr std::size_t ringCount = referenceDistanceCount + 1;

// One row of the report: a calendar day's part of the window, or the total
// of all days. Seconds are whole seconds of that part (of the window for the
// total).
struct StormDay {
    Instant midnight;  // 00:00:00 of the day; the window's start date for the total
    std::int64_t readings = 0;
    std::int64_t covered_s = 0;      // held by any reading
    std::int64_t uncovered_s = 0;    // held by none
    std::int64_t gaps = 0;
    std::int64_t longest_gap_s = 0;  // 0 without a gap
    std::array<std::int64_t, 3> level_s{};  // held by readings at level 1 (caution), 2 (warning), 3 (alert)
    std::int64_t stop_s = 0;         // inside a stop episode
    std::int64_t episodes = 0;       // stop episodes starting on the day
    std::int64_t flashes = 0;
    std::array<std::int64_t, ringCount> rings{};  // flashes per ring, the last beyond the farthest distance
    std::optional<Flash> closest;  // the first reading in time order holding the smallest distance, its lowest slot

    bool operator==(const StormDay&) const = default;
};

// Every calendar day that the window [t_start, t_end) touches, and their
// total. Only the days holding readings, and the window's first and last,
// are stored: a window may span centuries of which the archive fills a few
// days, and every other day is a whole day without a reading.
class StormReport {
public:
    // A stretch of a stop episode inside the window, in seconds.
    struct Stop {
        std::int64_t from = 0;
        std::int64_t to = 0;
    };

    // `activeDays` ascending; `quietDay` the row of a whole day without a reading, but for its stops.
    StormReport(Instant firstMidnight, std::int64_t dayCount, std::vector<StormDay> activeDays, StormDay quietDay,
                std::vector<Stop> stops, StormDay total);

    std::int64_t dayCount() const { return dayCount_; }
    // The `index`th day from the window's start date, 0 <= index < dayCount().
    StormDay day(std::int64_t index) const;
    const StormDay& total() const { return total_; }

private:
    Instant firstMidnight_;
    std::int64_t dayCount_ = 0;
    std::vector<StormDay> activeDays_;
    StormDay quietDay_;
    std::vector<Stop> stops_;  // ascending, apart
    StormDay total_;
};

// Counts the report of the window [t_start, t_end) from its readings, read
// with ColumnSet::Both from readingStart(t_start, rule) (or later) to `t_end`,
// duplicates and all, in any order of files. Throws Failure for other
// readings, a rule outside its ranges (safety/safety_log.h) or a window that
// ends before it starts.
//
// Each day is counted as a window of its own, from its 00:00:00 (or the
// window's start) to the next 00:00:00 (or the window's end): the rows of a
// report are those of the reports of its days, one by one. A day's stretch is
// cut into intervals at each of its readings (timeline/intervals.h): an
// interval longer than `rule.gapMinutes` minutes is a gap, any other interval
// is held by the reading it starts at, and the stretch up to the day's first
// reading by none. A flash is a non-zero distance in any slot, in km
// (hundredths / 100). The stops are the stop episodes of the window
// (stopEpisodes), from their start to their all-clear, or to `t_end` while
// open; an episode that started before `t_start` counts on the first day.
StormReport countStorm(const ArchiveSeries& series, Instant t_start, Instant t_end, const SafetyRule& rule);

} // namespace kep
