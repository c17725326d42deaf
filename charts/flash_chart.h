#pragma once
// The chart of "Plot flashes": the distance of every flash against time.

#include "charts/flash_scale.h"
#include "charts/plot_chart.h"

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <memory>

namespace kep {

// Uses the series' datelist and four distance columns; `referenceLines`
// adds the standard distance thresholds.
std::unique_ptr<PlotChart> drawFlashChart(SharedSeries series, Instant t_start, Instant t_end,
                                          const FlashScale& scale, bool referenceLines);

} // namespace kep
