// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The storm report for the window a chart shows, offered by the explorer:
// the archive the chart's readings came from is read again with both the
// warning and the flash fields, and the report is written beside the chart.

#include "chart_interface/drawn_chart.h"

#include "actions/plot_actions.h"

#include <QString>

#include <functional>

namespace kep {

// Runs the storm report on the chart's window and folders, with the default
// gap; `showStatus` gets each status line as it is set.
ActionResult reportForChart(const DrawnChart& drawn, const std::function<void(const QString&)>& showStatus);

} // namespace kep
