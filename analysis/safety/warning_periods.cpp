// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/safety_log.h"

#include "rule_checks.h"

#include "timeline/time_order.h"

#include <algorithm>

namespace kep {

namespace {

// Joins the holds of level 1-3 that touch into periods.
class PeriodList : public IntervalSink {
public:
    void held(std::int64_t from, std::int64_t to, std::uint8_t level) override
    {
        if (level < 1 || level > 3) {
            running_ = false;
            return;
        }
        if (!running_) {
            periods_.push_back({Instant{from}, Instant{from}, level, {}});
            running_ = true;
        }
        WarningPeriod& period = periods_.back();
        period.end = Instant{to};
        period.peakLevel = std::max(period.peakLevel, level);
        period.level_s[level - 1] += to - from;
    }

    void gaps(std::int64_t, std::int64_t, std::int64_t) override { running_ = false; }

    std::vector<WarningPeriod> periods() && { return std::move(periods_); }

private:
    bool running_ = false;
    std::vector<WarningPeriod> periods_;
};

} // namespace

std::vector<WarningPeriod> warningPeriods(const ArchiveSeries& readings, Instant t_start, Instant t_end,
                                          int gapMinutes)
{
    checkWindow(t_start, t_end, gapMinutes);
    requireBothColumnSets(readings, "the safety log");
    PeriodList periods;
    Intervals intervals(periods, t_start, gapMinutes);
    for (const TimeRun& run : inTimeOrder(readings.levelRuns, t_start, t_end))
        intervals.add(run);
    intervals.finish(t_end);
    return std::move(periods).periods();
}

} // namespace kep
