#pragma once
// The chart of "Plot flashes": the distance of every flash against time.

#include "flash_scale.h"
#include "plot_chart.h"

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <memory>

namespace kep {

// Extra canvas below the page: the plot area's bottom is fixed at 0.2 of the
// page height, and long time labels with the axis title may reach below the
// page; the file is trimmed to whatever was drawn.
inline constexpr int flashCanvasOverflow = 300;

// Uses the series' datelist and four distance columns; `referenceLines`
// adds the standard distance thresholds.
std::unique_ptr<PlotChart> drawFlashChart(const ArchiveSeries& series, Instant t_start, Instant t_end,
                                          const FlashScale& scale, bool referenceLines);

} // namespace kep
