#pragma once
// What the actions need from the charts: draw one chart, save it to a file.

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace kep {

class Chart {
public:
    virtual ~Chart() = default;
    // Writes the chart to `path` in the format its extension names (png,
    // jpeg, pdf, tiff), replacing an existing file only once the new one is
    // complete. False when it could not be written.
    virtual bool save(const QString& path) = 0;
};

// The readings a chart draws. A chart reads them again each time it is saved,
// so it shares them rather than copying a point per reading.
using SharedSeries = std::shared_ptr<const ArchiveSeries>;

struct FlashChartOptions {
    int maxrange = 0;       // 0: automatic range, 1: fixed at maxrangeval km
    QString maxrangeval;
    int deflines = 1;       // 1: draw the standard distance thresholds
};

struct FlashChart {
    std::unique_ptr<Chart> chart;
    std::int64_t total_flashes = 0;          // non-zero distances over the four slots
    std::int64_t total_plotted_flashes = 0;  // those below the fixed range (all of them without one)
};

class ChartMaker {
public:
    virtual ~ChartMaker() = default;
    virtual std::unique_ptr<Chart> drawWarnings(SharedSeries series, Instant t_start, Instant t_end) = 0;
    // Nothing when the fixed range text is no finite number.
    virtual std::optional<FlashChart> drawFlashes(SharedSeries series, Instant t_start, Instant t_end,
                                                  const FlashChartOptions& options) = 0;
};

} // namespace kep
