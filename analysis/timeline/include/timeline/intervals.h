// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stretch of the timeline cut at each reading into intervals: what each
// reading holds, and the gaps where the detector was not logging.

#include "timeline/time_order.h"

#include "archive/instant.h"

#include <cstdint>
#include <optional>

namespace kep {

// Gaps: intervals between readings longer than this many minutes (1 to 1440).
inline constexpr int defaultGapMinutes = 5;
inline constexpr int minGapMinutes = 1;
inline constexpr int maxGapMinutes = 1440;

class IntervalSink {
public:
    virtual ~IntervalSink() = default;
    // Seconds `from` to `to` (later) held by readings at `level` (as LevelRun's).
    virtual void held(std::int64_t from, std::int64_t to, std::uint8_t level) = 0;
    // `count` gaps of `length` seconds each, back to back from `from`.
    virtual void gaps(std::int64_t from, std::int64_t length, std::int64_t count) = 0;
};

// The stretch from `from` to `finish`'s `to` is cut into intervals between
// consecutive times of: `from`, each reading added (in strictly increasing
// time, none before `from`), `to`. An interval longer than `gapMinutes`
// minutes is a gap. Any other interval is held by the reading it starts at;
// the one from `from` to the first reading by nothing.
class Intervals {
public:
    Intervals(IntervalSink& sink, Instant from, int gapMinutes);

    void add(const TimeRun& run);
    // The last interval, up to `to` (no reading lies after it).
    void finish(Instant to);

private:
    // `holder`: the level of the reading at `from`; nothing for the stretch's start.
    void interval(std::int64_t from, std::int64_t to, std::optional<std::uint8_t> holder);

    IntervalSink& sink_;
    std::int64_t gapSeconds_;
    std::int64_t lastTime_;
    std::optional<std::uint8_t> lastLevel_;
};

} // namespace kep
