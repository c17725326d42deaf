// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart of "Plot flashes": the distance of every flash against time.

#include "charts/plot_chart.h"

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <memory>

namespace kep {

// Uses the series' datelist and four distance columns.
std::unique_ptr<PlotChart> drawFlashChart(SharedSeries series, Instant t_start, Instant t_end,
                                          const FlashChartOptions& options);

} // namespace kep
