// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_factory.h"

#include "archive/failure.h"

#include "flash_chart.h"
#include "flash_map.h"
#include "charts/warnings_chart.h"


namespace kep {

namespace {

class PlotChartMaker : public ChartMaker {
public:
    std::unique_ptr<Chart> drawWarnings(SharedSeries series, Instant t_start, Instant t_end) override
    {
        return drawWarningsChart(std::move(series), t_start, t_end);
    }

    std::unique_ptr<Chart> drawFlashes(SharedSeries series, Instant t_start, Instant t_end,
                                       const FlashChartOptions& options) override
    {
        return drawFlashChart(std::move(series), t_start, t_end, options);
    }

    std::unique_ptr<Chart> drawFlashMap(SharedSeries series, Instant t_start, Instant t_end,
                                        const FlashMapOptions& options) override
    {
        return kep::drawFlashMap(std::move(series), t_start, t_end, options);
    }
};

} // namespace

std::unique_ptr<ChartMaker> makeChartMaker()
{
    return std::make_unique<PlotChartMaker>();
}

std::unique_ptr<PlotChart> drawAgain(const DrawnChart& drawn)
{
    switch (drawn.kind) {
    case ChartKind::Warnings: return drawWarningsChart(drawn.series, drawn.t_start, drawn.t_end);
    case ChartKind::Flashes: return drawFlashChart(drawn.series, drawn.t_start, drawn.t_end, drawn.flashOptions);
    case ChartKind::FlashMap: return drawFlashMap(drawn.series, drawn.t_start, drawn.t_end, drawn.mapOptions);
    }
    throw Failure("No chart of this kind can be drawn again.");
}

} // namespace kep
