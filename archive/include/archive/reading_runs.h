// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The times of one file's readings, with their lines, as runs of a constant
// step: a day logged every second is one run, so the readings two files have
// in common are found without keeping every second.

#include "instant.h"

#include <cstdint>
#include <vector>

namespace kep {

// `count` readings at `first`, `first` + `step`, `first` + 2 `step`...
// seconds, on lines `firstLine`, `firstLine` + `lineStep`... of their file.
struct ReadingRun {
    Instant first;
    std::int64_t step = 0;  // seconds, above 0; 0 for a single reading
    std::int64_t firstLine = 0;
    std::int64_t lineStep = 0;  // 0 for a single reading
    std::int64_t count = 1;

    Instant timeAt(std::int64_t k) const { return {first.seconds + k * step}; }
    std::int64_t lineAt(std::int64_t k) const { return firstLine + k * lineStep; }
    Instant last() const { return timeAt(count - 1); }
};

// A run's step is at most a day: runs of far-apart readings would gain
// nothing and could overflow the arithmetic of common readings.
inline constexpr std::int64_t longestRunStep = secondsPerDay;

class ReadingRuns {
public:
    // Adds the next reading of the file, in file order. Inline: the reader
    // calls it for every reading of the window.
    void add(Instant time, std::int64_t line)
    {
        if (time == nextTime_ && line == nextLine_ && !runs_.empty()) {
            ReadingRun& run = runs_.back();
            ++run.count;
            nextTime_.seconds += run.step;
            nextLine_ += run.lineStep;
            return;
        }
        addAnew(time, line);
    }

    const std::vector<ReadingRun>& runs() const { return runs_; }
    bool empty() const { return runs_.empty(); }
    // The earliest and the latest reading; only when not empty.
    Instant earliest() const;
    Instant latest() const;

private:
    // A reading that does not continue the last run: it sets the step of a
    // run of one, or starts a run.
    void addAnew(Instant time, std::int64_t line);

    std::vector<ReadingRun> runs_;
    // Where the last run's next reading would stand.
    Instant nextTime_;
    std::int64_t nextLine_ = 0;
};

// Readings of two files at the same seconds: the same times in both runs,
// each with its own lines.
struct CommonRun {
    ReadingRun inA;
    ReadingRun inB;
};

// Every second that a reading of `a` and a reading of `b` share, as runs, in
// no particular order. A second held twice in one file pairs with each of
// its readings there.
std::vector<CommonRun> commonReadings(const ReadingRuns& a, const ReadingRuns& b);

} // namespace kep
