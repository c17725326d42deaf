// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Readings built in a test as the reader gives them, for the libraries that
// take a window's readings: charts, counts, report, safety log, detail file,
// windows.

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kep::test {

// The instant of a calendar date and time a test names; the test fails on a
// date that is no date.
Instant at(int year, int month, int day, int hour, int minute, int second = 0);

// An instant of March 2014, when most of the tests' archives were logged.
Instant march2014(int day, int hour, int minute, int second = 0);

// A reading's time, given as an instant or as the calendar date and time it names.
struct ReadingTime {
    ReadingTime(Instant instant) : t(instant) {}
    ReadingTime(int year, int month, int day, int hour, int minute, int second = 0)
        : t(at(year, month, day, hour, minute, second))
    {
    }
    Instant t;
};

struct WarningReading {
    ReadingTime at;
    std::int32_t level;
    std::int32_t flag;
};

// The warning columns: readings that show nothing (level 0 and flag 0) are
// counted but not kept.
ArchiveSeries warningSeries(const std::vector<WarningReading>& readings);

struct FlashReading {
    ReadingTime at;
    std::array<double, 4> distance;     // hundredths of a km per slot, 0: none
    std::array<double, 4> direction{};  // whole numbers
};

// The flash columns: readings without any flash are counted, and take part
// in the largest slot-1 distance, but are not kept.
ArchiveSeries flashSeries(const std::vector<FlashReading>& readings);

// Both column sets: every reading in `runs`, those with a flash also in the
// flash columns (in the order given, which is the reading order).
ArchiveSeries seriesOf(const std::vector<LevelRun>& runs, const std::vector<FlashReading>& flashes = {});

} // namespace kep::test
