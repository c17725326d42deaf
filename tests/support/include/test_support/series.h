// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window readings built directly, as the reader gives them with both column
// sets, for tests of what is counted from them.

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kep::test {

// A kept reading: one with a flash in some slot.
struct FlashReading {
    CalendarTime at;
    std::array<double, 4> distance;  // hundredths of a km, slots 1-4
    std::array<std::int64_t, 4> direction;
};

// Every reading in `runs`, those with a flash also in the flash columns (in
// the order given, which is the reading order).
ArchiveSeries seriesOf(const std::vector<LevelRun>& runs, const std::vector<FlashReading>& flashes = {});

} // namespace kep::test
