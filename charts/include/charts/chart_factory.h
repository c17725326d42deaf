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

// The same for the charts of the last hours that kep-plot watch writes again
// and again: their time labels date each new day (PlotChart::dateNewDays),
// so that a storm after midnight does not read as one of the day before.
std::unique_ptr<ChartMaker> makeLiveChartMaker();

// The chart an action drew, drawn again from the same readings, to be shown
// over any part of its window.
std::unique_ptr<PlotChart> drawAgain(const DrawnChart& drawn);

} // namespace kep
