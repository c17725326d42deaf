#include "charts/chart_factory.h"

#include "flash_chart.h"
#include "charts/flash_scale.h"
#include "charts/warnings_chart.h"

namespace kep {

namespace {

class PlotChartMaker : public ChartMaker {
public:
    std::unique_ptr<Chart> drawWarnings(SharedSeries series, Instant t_start, Instant t_end) override
    {
        return drawWarningsChart(std::move(series), t_start, t_end);
    }

    std::optional<FlashChart> drawFlashes(SharedSeries series, Instant t_start, Instant t_end,
                                          const FlashChartOptions& options) override
    {
        const std::optional<FlashScale> scale = flashScale(*series, options);
        if (!scale)
            return std::nullopt;
        return FlashChart{drawFlashChart(std::move(series), t_start, t_end, *scale, options.deflines == 1),
                          scale->total_flashes, scale->total_plotted_flashes};
    }
};

} // namespace

std::unique_ptr<ChartMaker> makeChartMaker()
{
    return std::make_unique<PlotChartMaker>();
}

} // namespace kep
