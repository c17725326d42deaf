// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a plot action drew and where it wrote it: enough to draw the same
// chart again, on screen, without reading the archive again.

#include "chart_interface/chart_maker.h"

#include "archive/instant.h"
#include "output/output_names.h"

#include <QString>

namespace kep {

enum class ChartKind { Warnings, Flashes, FlashMap };

struct DrawnChart {
    ChartKind kind = ChartKind::Warnings;
    SharedSeries series;             // the readings the chart was drawn from, shared, never copied
    Instant t_start;                 // the action's window
    Instant t_end;
    FlashChartOptions flashOptions;  // the flash chart's range mode and thresholds
    QString path;                    // the chart file the action wrote
    QString Ilocval;                 // the archive folder the readings came from
    FlashMapOptions mapOptions;      // the flash map's range
};

// The output file a chart of `kind` is written to.
constexpr OutputFile outputOf(ChartKind kind)
{
    switch (kind) {
    case ChartKind::Warnings: return OutputFile::WarningsChart;
    case ChartKind::Flashes: return OutputFile::FlashesChart;
    case ChartKind::FlashMap: return OutputFile::FlashMap;
    }
    return OutputFile::FlashesChart;
}

} // namespace kep
