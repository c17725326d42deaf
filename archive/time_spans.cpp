// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/time_spans.h"

#include <algorithm>

namespace kep {

namespace {

// Runs shorter than this on average are not worth searching one by one.
constexpr std::size_t shortestMeanRun = 64;

} // namespace

TimeSpans::TimeSpans(const std::vector<Instant>& times) : times_(times)
{
    if (times.empty())
        return;
    runStarts_.push_back(0);
    for (std::size_t i = 1; i < times.size(); ++i) {
        if (times[i] < times[i - 1])
            runStarts_.push_back(i);
    }
    if (runStarts_.size() * shortestMeanRun > times.size() && runStarts_.size() > 1)
        runStarts_.clear();
}

ReadingSpans TimeSpans::around(Instant from, Instant to) const
{
    if (times_.empty())
        return {};
    if (runStarts_.empty())
        return {{0, times_.size()}};
    ReadingSpans spans;
    for (std::size_t run = 0; run < runStarts_.size(); ++run) {
        const auto runBegin = times_.begin() + std::ptrdiff_t(runStarts_[run]);
        const auto runEnd = run + 1 < runStarts_.size() ? times_.begin() + std::ptrdiff_t(runStarts_[run + 1])
                                                        : times_.end();
        const auto first = std::lower_bound(runBegin, runEnd, from);
        const auto end = std::upper_bound(first, runEnd, to);
        if (first != end)
            spans.push_back({std::size_t(first - times_.begin()), std::size_t(end - times_.begin())});
    }
    return spans;
}

} // namespace kep
