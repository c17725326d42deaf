// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart of "Plot warnings": warning levels above, warning flags below,
// over one shared time axis.

#include "plot_chart.h"

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace kep {

// "Caution", "Warning" or "Alert" for the levels 1 to 3; nothing for any other level.
std::optional<QString> warningLevelName(std::int64_t level);

// The two-line chart title naming the window.
QString warningsTitle(Instant t_start, Instant t_end);

// Uses the series' datelist, warning_indi and warning_flag columns; throws
// Failure when they do not hold one value per reading.
std::unique_ptr<PlotChart> drawWarningsChart(SharedSeries series, Instant t_start, Instant t_end);

} // namespace kep
