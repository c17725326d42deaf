// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline/intervals.h"

namespace kep {

Intervals::Intervals(IntervalSink& sink, Instant from, int gapMinutes)
    : sink_(sink), gapSeconds_(std::int64_t(gapMinutes) * 60), lastTime_(from.seconds)
{
}

void Intervals::add(const TimeRun& run)
{
    interval(lastTime_, run.first, lastLevel_);
    if (run.count > 1) {
        // Every interval inside a run is one step long: all gaps or all held.
        if (run.step > gapSeconds_)
            sink_.gaps(run.first, run.step, run.count - 1);
        else
            sink_.held(run.first, run.last(), run.level);
    }
    lastTime_ = run.last();
    lastLevel_ = run.level;
}

void Intervals::finish(Instant to)
{
    interval(lastTime_, to.seconds, lastLevel_);
}

void Intervals::interval(std::int64_t from, std::int64_t to, std::optional<std::uint8_t> holder)
{
    if (to - from > gapSeconds_)
        sink_.gaps(from, to - from, 1);
    else if (holder && to > from)
        sink_.held(from, to, *holder);
}

} // namespace kep
