// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the actions need from the charts: draw one chart, save it to a file.

#include "chart_interface/chart_format.h"

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <QString>

#include <memory>
#include <optional>

namespace kep {

// What saving a chart came to.
struct SaveReport {
    std::optional<QString> failure;  // why the file was not written; nothing: it was
    std::optional<QString> note;     // worth telling although the file was written
};

class Chart {
public:
    virtual ~Chart() = default;
    // Writes the chart to `path` in `format`, whatever the path's extension,
    // replacing an existing file only once the new one is complete.
    virtual SaveReport save(const QString& path, ChartFormat format) = 0;
};

// The readings a chart draws. A chart reads them again each time it is saved,
// so it shares them rather than copying a point per reading.
using SharedSeries = std::shared_ptr<const ArchiveSeries>;

struct FlashChartOptions {
    std::optional<double> fixedTop;  // km, finite: the distance axis runs from 0 to it; nothing: automatic
    bool thresholds = true;          // draw the standard distance thresholds
};

struct FlashMapOptions {
    std::optional<double> fixedRange;  // km, finite and above 0: the map reaches that far; nothing: automatic
    // Automatic only: the range is that of the time range shown (showTime),
    // as a map drawn over that range alone would take it, not that of the window.
    bool rangeFollowsTime = false;
};

class ChartMaker {
public:
    virtual ~ChartMaker() = default;
    virtual std::unique_ptr<Chart> drawWarnings(SharedSeries series, Instant t_start, Instant t_end) = 0;
    virtual std::unique_ptr<Chart> drawFlashes(SharedSeries series, Instant t_start, Instant t_end,
                                               const FlashChartOptions& options) = 0;
    // Where the flashes were around the site, coloured by their time.
    virtual std::unique_ptr<Chart> drawFlashMap(SharedSeries series, Instant t_start, Instant t_end,
                                                const FlashMapOptions& options) = 0;
};

} // namespace kep
