// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flash map: where the flashes were around the site, coloured by time.

#include "charts/plot_chart.h"

#include "archive/instant.h"

#include <memory>

namespace kep {

// Uses the series' datelist and four distance and direction columns. A fixed
// range in `options` must be finite and above 0.
std::unique_ptr<PlotChart> drawFlashMap(SharedSeries series, Instant t_start, Instant t_end,
                                        const FlashMapOptions& options);

} // namespace kep
