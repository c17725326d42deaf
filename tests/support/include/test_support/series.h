// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Readings built in a test as the reader gives them, for the libraries that
// take a window's readings: charts, counts, report, detail file, windows.

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kep::test {

// The instant of a calendar date and time a test names; the test fails on a
// date that is no date.
Instant at(int year, int month, int day, int hour, int minute, int second = 0);

struct WarningReading {
    Instant t;
    std::int32_t level;
    std::int32_t flag;
};

// The warning columns: readings that show nothing (level 0 and flag 0) are
// counted but not kept.
ArchiveSeries warningSeries(const std::vector<WarningReading>& readings);

struct FlashReading {
    Instant t;
    std::array<double, 4> distance;     // hundredths of a km per slot, 0: none
    std::array<double, 4> direction{};  // whole numbers
};

// The flash columns: readings without any flash are counted, and take part
// in the largest slot-1 distance, but are not kept.
ArchiveSeries flashSeries(const std::vector<FlashReading>& readings);

// Both column sets: every reading as level runs, the readings with a flash
// in the flash columns.
ArchiveSeries bothSeries(const std::vector<LevelRun>& runs, const std::vector<FlashReading>& flashes = {});

} // namespace kep::test
