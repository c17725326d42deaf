// SPDX-License-Identifier: GPL-3.0-or-later
#include "phase_timer.h"

namespace kep {

namespace {

class TimedChart : public Chart {
public:
    TimedChart(std::unique_ptr<Chart> chart, PhaseTimer& timer) : chart_(std::move(chart)), timer_(timer) {}

    SaveReport save(const QString& path, ChartFormat format) override
    {
        timer_.start("save");
        SaveReport saved = chart_->save(path, format);
        timer_.start("tail");
        return saved;
    }

private:
    std::unique_ptr<Chart> chart_;
    PhaseTimer& timer_;
};

} // namespace

void PhaseTimer::start(std::string phase)
{
    const Clock::time_point now = Clock::now();
    if (!current_.empty())
        phases_.emplace_back(current_, std::chrono::duration<double, std::milli>(now - since_).count());
    current_ = std::move(phase);
    since_ = now;
}

void PhaseTimer::report(std::ostream& out)
{
    start({});
    out << "timings (ms):";
    for (const auto& [phase, milliseconds] : phases_)
        out << ' ' << phase << '=' << milliseconds;
    out << std::endl;
}

std::unique_ptr<Chart> TimedChartMaker::drawWarnings(SharedSeries series, Instant t_start, Instant t_end)
{
    timer_.start("draw");
    return std::make_unique<TimedChart>(charts_.drawWarnings(std::move(series), t_start, t_end), timer_);
}

std::unique_ptr<Chart> TimedChartMaker::drawFlashes(SharedSeries series, Instant t_start, Instant t_end,
                                                    const FlashChartOptions& options)
{
    timer_.start("draw");
    return std::make_unique<TimedChart>(charts_.drawFlashes(std::move(series), t_start, t_end, options), timer_);
}

std::unique_ptr<Chart> TimedChartMaker::drawFlashMap(SharedSeries series, Instant t_start, Instant t_end,
                                                     const FlashMapOptions& options)
{
    timer_.start("draw");
    return std::make_unique<TimedChart>(charts_.drawFlashMap(std::move(series), t_start, t_end, options), timer_);
}

} // namespace kep
