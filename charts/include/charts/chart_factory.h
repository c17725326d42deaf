// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The charts the actions draw, made with the chart library off screen.

#include "charts/plot_chart.h"

#include "chart_interface/chart_maker.h"
#include "chart_interface/drawn_chart.h"

#include <memory>

namespace kep {

// Needs a QApplication (the chart library draws with widgets, never shown).
std::unique_ptr<ChartMaker> makeChartMaker();

// The chart an action drew, drawn again from the same readings, to be shown
// over any part of its window.
std::unique_ptr<PlotChart> drawAgain(const DrawnChart& drawn);

} // namespace kep
