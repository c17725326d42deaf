// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/time_spans.h"

#include <algorithm>
#include <utility>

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

template <typename Index>
std::vector<Index> readingsInTimeOrder(const std::vector<Instant>& times, Instant from, Instant to)
{
    std::vector<Index> order;
    for (std::size_t i = 0; i < times.size(); ++i)
        if (times[i] >= from && times[i] <= to)
            order.push_back(Index(i));
    const auto timeOf = [&](std::size_t k) { return times[order[k]]; };
    // The runs in time order, as ranges of `order`: each file's readings, or fewer.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t k = 1, start = 0; k <= order.size(); ++k) {
        if (k == order.size() || timeOf(k) < timeOf(k - 1)) {
            runs.push_back({start, k});
            start = k;
        }
    }
    if (runs.size() <= 1)
        return order;
    std::stable_sort(runs.begin(), runs.end(),
                     [&](const auto& a, const auto& b) { return timeOf(a.first) < timeOf(b.first); });
    // Runs follow one another when each ends before the next begins, or in
    // its second when it comes first in reading order too.
    for (std::size_t r = 1; r < runs.size(); ++r) {
        const Instant last = timeOf(runs[r - 1].second - 1);
        const Instant next = timeOf(runs[r].first);
        if (last > next || (last == next && runs[r - 1].first > runs[r].first)) {
            std::stable_sort(order.begin(), order.end(), [&](Index a, Index b) { return times[a] < times[b]; });
            return order;
        }
    }
    std::vector<Index> byTime;
    byTime.reserve(order.size());
    for (const auto& [first, end] : runs)
        byTime.insert(byTime.end(), order.begin() + std::ptrdiff_t(first), order.begin() + std::ptrdiff_t(end));
    return byTime;
}

template std::vector<std::size_t> readingsInTimeOrder(const std::vector<Instant>&, Instant, Instant);
template std::vector<std::uint32_t> readingsInTimeOrder(const std::vector<Instant>&, Instant, Instant);

} // namespace kep
