// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two flash counts of the "Plot flashes" success message.

#include "archive/archive_series.h"

#include <cstdint>
#include <optional>

namespace kep {

struct FlashCounts {
    std::int64_t total_flashes = 0;          // non-zero distances over the four slots
    std::int64_t total_plotted_flashes = 0;  // those strictly below the fixed top; all of them without one
};

// `fixedTop`: the fixed distance range in km, if any. Throws when the series
// does not hold the four flash distances of every reading.
FlashCounts countFlashes(const ArchiveSeries& series, std::optional<double> fixedTop);

} // namespace kep
