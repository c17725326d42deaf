#pragma once
// The chart of "Plot warnings": warning levels above, warning flags below,
// over one shared time axis.

#include "plot_chart.h"

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <memory>

namespace kep {

// The two-line chart title naming the window.
QString warningsTitle(Instant t_start, Instant t_end);

// Uses the series' datelist, warning_indi and warning_flag columns.
std::unique_ptr<PlotChart> drawWarningsChart(SharedSeries series, Instant t_start, Instant t_end);

} // namespace kep
