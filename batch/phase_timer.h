// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Phase times of one kep-plot run, for the benchmark: scanning, reading,
// drawing and saving, told apart by the status messages and the chart calls.

#include "chart_interface/chart_maker.h"
#include "actions/form.h"

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace kep {

class PhaseTimer {
public:
    // Ends the phase under way and starts `phase`.
    void start(std::string phase);
    // Ends the phase under way; prints every phase in milliseconds to `out`.
    void report(std::ostream& out);

private:
    using Clock = std::chrono::steady_clock;
    std::string current_;
    Clock::time_point since_;
    std::vector<std::pair<std::string, double>> phases_;
};

// The chart maker of a run with --timings: times the draw and the save of the
// real one it wraps.
class TimedChartMaker : public ChartMaker {
public:
    TimedChartMaker(ChartMaker& charts, PhaseTimer& timer) : charts_(charts), timer_(timer) {}

    std::unique_ptr<Chart> drawWarnings(SharedSeries series, Instant t_start, Instant t_end) override;
    std::unique_ptr<Chart> drawFlashes(SharedSeries series, Instant t_start, Instant t_end,
                                       const FlashChartOptions& options) override;
    std::unique_ptr<Chart> drawFlashMap(SharedSeries series, Instant t_start, Instant t_end,
                                        const FlashMapOptions& options) override;

private:
    ChartMaker& charts_;
    PhaseTimer& timer_;
};

} // namespace kep
