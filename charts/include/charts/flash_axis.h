// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flash chart's distance axis limits.

#include "archive/archive_series.h"

#include <optional>

namespace kep {

// Top of the distance axis in km; the axis starts at 0. `fixedTop` (km,
// finite) fixes it; without it, the largest slot-1 distance of the window
// plus 5 km sets it.
double distanceAxisTop(const ArchiveSeries& series, std::optional<double> fixedTop);

} // namespace kep
