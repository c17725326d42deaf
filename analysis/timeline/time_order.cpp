// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline/time_order.h"

#include "archive/failure.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <queue>

namespace kep {

namespace {

// The readings of one run not yet taken.
struct Cursor {
    std::int64_t next = 0;  // time of the next reading
    std::int64_t left = 0;
    std::uint32_t run = 0;  // index in reading order
};

// Earliest time first; of one time, the earlier run in reading order first.
struct Later {
    bool operator()(const Cursor& a, const Cursor& b) const
    {
        return a.next != b.next ? a.next > b.next : a.run > b.run;
    }
};

} // namespace

void forEachInTimeOrder(const std::vector<LevelRun>& runs, const std::function<void(const TimeRun&)>& take)
{
    if (runs.size() > std::numeric_limits<std::uint32_t>::max())
        throw Failure("the window holds more level runs than can be put in time order");
    // Runs by their first reading; files mostly hold one day each, in any order.
    std::vector<std::uint32_t> byStart(runs.size());
    std::iota(byStart.begin(), byStart.end(), 0u);
    std::sort(byStart.begin(), byStart.end(), [&](std::uint32_t a, std::uint32_t b) {
        return runs[a].first != runs[b].first ? runs[a].first < runs[b].first : a < b;
    });

    const auto cursorOf = [&](std::uint32_t run) { return Cursor{runs[run].first.seconds, runs[run].count, run}; };
    const auto stepOf = [&](const Cursor& c) { return std::int64_t(runs[c.run].step); };
    constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

    // The runs begun and not yet ended: the only ones whose readings can come next.
    std::priority_queue<Cursor, std::vector<Cursor>, Later> open;
    std::size_t unopened = 0;
    const auto nextStart = [&] { return unopened < byStart.size() ? runs[byStart[unopened]].first.seconds : never; };
    const auto advance = [&](Cursor c, std::int64_t taken) {
        c.left -= taken;
        c.next += taken * stepOf(c);
        if (c.left > 0)
            open.push(c);
    };

    std::vector<Cursor> same;  // the runs with a reading at one second
    while (!open.empty() || unopened < byStart.size()) {
        while (unopened < byStart.size() && (open.empty() || nextStart() <= open.top().next))
            open.push(cursorOf(byStart[unopened++]));
        const Cursor earliest = open.top();
        open.pop();
        const std::int64_t other = std::min(open.empty() ? never : open.top().next, nextStart());

        if (other > earliest.next) {
            // Alone until `other`: its readings before then pass as one run.
            const std::int64_t step = stepOf(earliest);
            const std::int64_t alone = step == 0 || other == never
                                           ? earliest.left
                                           : std::min(earliest.left, (other - 1 - earliest.next) / step + 1);
            take({earliest.next, alone > 1 ? step : 0, alone, runs[earliest.run].level});
            advance(earliest, alone);
            continue;
        }

        // Several readings at one second: the last in reading order gives the level.
        same.assign(1, earliest);
        while (!open.empty() && open.top().next == earliest.next) {
            same.push_back(open.top());
            open.pop();
        }
        while (nextStart() == earliest.next)
            same.push_back(cursorOf(byStart[unopened++]));
        const auto last = std::max_element(same.begin(), same.end(),
                                           [](const Cursor& a, const Cursor& b) { return a.run < b.run; });
        take({earliest.next, 0, 1, runs[last->run].level});
        for (const Cursor& c : same)
            advance(c, 1);
    }
}

std::vector<TimeRun> inTimeOrder(const std::vector<LevelRun>& runs, Instant from, Instant to)
{
    std::vector<TimeRun> ordered;
    forEachInTimeOrder(runs, [&](const TimeRun& run) {
        if (const auto inside = clipped(run, from, to))
            ordered.push_back(*inside);
    });
    return ordered;
}

std::optional<TimeRun> clipped(const TimeRun& run, Instant from, Instant to)
{
    const std::int64_t last = run.last();
    if (last < from.seconds || run.first >= to.seconds)
        return std::nullopt;
    if (run.step == 0)
        return run;
    // The first reading at or after `from`, the last before `to`.
    const std::int64_t skipped = run.first >= from.seconds ? 0 : (from.seconds - run.first + run.step - 1) / run.step;
    const std::int64_t kept = std::min(run.count, (to.seconds - 1 - run.first) / run.step + 1) - skipped;
    if (kept <= 0)
        return std::nullopt;
    return TimeRun{run.first + skipped * run.step, kept > 1 ? run.step : 0, kept, run.level};
}

} // namespace kep
