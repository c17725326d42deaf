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
    explicit PlotChartMaker(bool datesNewDays) : datesNewDays_(datesNewDays) {}

    std::unique_ptr<Chart> drawWarnings(SharedSeries series, Instant t_start, Instant t_end) override
    {
        return dated(drawWarningsChart(std::move(series), t_start, t_end));
    }

    std::unique_ptr<Chart> drawFlashes(SharedSeries series, Instant t_start, Instant t_end,
                                       const FlashChartOptions& options) override
    {
        return dated(drawFlashChart(std::move(series), t_start, t_end, options));
    }

    std::unique_ptr<Chart> drawFlashMap(SharedSeries series, Instant t_start, Instant t_end,
                                        const FlashMapOptions& options) override
    {
        return dated(kep::drawFlashMap(std::move(series), t_start, t_end, options));
    }

private:
    std::unique_ptr<Chart> dated(std::unique_ptr<PlotChart> chart) const
    {
        if (datesNewDays_)
            chart->dateNewDays();
        return chart;
    }

    bool datesNewDays_;
};

} // namespace

std::unique_ptr<ChartMaker> makeChartMaker()
{
    return std::make_unique<PlotChartMaker>(false);
}

std::unique_ptr<ChartMaker> makeLiveChartMaker()
{
    return std::make_unique<PlotChartMaker>(true);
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
