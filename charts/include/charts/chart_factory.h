#pragma once
// The charts the actions draw, made with the chart library off screen.

#include "chart_interface/chart_maker.h"

#include <memory>

namespace kep {

// Needs a QApplication (the chart library draws with widgets, never shown).
std::unique_ptr<ChartMaker> makeChartMaker();

} // namespace kep
