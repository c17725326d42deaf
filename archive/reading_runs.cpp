// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/reading_runs.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <optional>

namespace kep {

namespace {

// The x in [0, m) with a x = 1 (mod m), for a and m without a common divisor.
std::int64_t inverseModulo(std::int64_t a, std::int64_t m)
{
    std::int64_t r0 = m, r1 = a % m, x0 = 0, x1 = 1;
    while (r1 != 0) {
        const std::int64_t q = r0 / r1;
        r0 = std::exchange(r1, r0 - q * r1);
        x0 = std::exchange(x1, x0 - q * x1);
    }
    return (x0 % m + m) % m;
}

// The readings `k`, `k` + `every`... of `run`, `count` of them.
ReadingRun part(const ReadingRun& run, std::int64_t k, std::int64_t every, std::int64_t count)
{
    if (count == 1)
        return {run.timeAt(k), 0, run.lineAt(k), 0, 1};
    return {run.timeAt(k), run.step * every, run.lineAt(k), run.lineStep * every, count};
}

// The seconds both runs hold, or nothing.
std::optional<CommonRun> common(const ReadingRun& a, const ReadingRun& b)
{
    const std::int64_t low = std::max(a.first.seconds, b.first.seconds);
    const std::int64_t high = std::min(a.last().seconds, b.last().seconds);
    if (low > high)
        return std::nullopt;
    // One reading against a run: whether the run holds its second.
    if (a.count == 1 || b.count == 1) {
        const bool singleA = a.count == 1;
        const ReadingRun& one = singleA ? a : b;
        const ReadingRun& run = singleA ? b : a;
        const std::int64_t after = one.first.seconds - run.first.seconds;
        if (run.count > 1 && after % run.step != 0)
            return std::nullopt;
        const ReadingRun inRun = part(run, run.count > 1 ? after / run.step : 0, 1, 1);
        return singleA ? CommonRun{one, inRun} : CommonRun{inRun, one};
    }
    // a.first + i a.step = b.first + j b.step: i is fixed modulo b.step / g,
    // and the common seconds lie lcm(a.step, b.step) apart.
    const std::int64_t g = std::gcd(a.step, b.step);
    const std::int64_t apart = b.first.seconds - a.first.seconds;
    if (apart % g != 0)
        return std::nullopt;
    const std::int64_t modulus = b.step / g;
    const std::int64_t i0 = ((apart / g) % modulus + modulus) % modulus * inverseModulo(a.step / g, modulus) % modulus;
    const std::int64_t lcm = a.step * modulus;
    std::int64_t first = a.first.seconds + i0 * a.step;
    if (first < low)
        first += (low - first + lcm - 1) / lcm * lcm;
    if (first > high)
        return std::nullopt;
    const std::int64_t count = (high - first) / lcm + 1;
    return CommonRun{part(a, (first - a.first.seconds) / a.step, lcm / a.step, count),
                     part(b, (first - b.first.seconds) / b.step, lcm / b.step, count)};
}

// The runs in the order of their first readings.
std::vector<const ReadingRun*> byFirst(const ReadingRuns& runs)
{
    std::vector<const ReadingRun*> sorted;
    sorted.reserve(runs.runs().size());
    for (const ReadingRun& run : runs.runs())
        sorted.push_back(&run);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ReadingRun* x, const ReadingRun* y) { return x->first < y->first; });
    return sorted;
}

} // namespace

void ReadingRuns::addAnew(Instant time, std::int64_t line)
{
    if (!runs_.empty() && runs_.back().count == 1) {
        ReadingRun& run = runs_.back();
        const std::int64_t after = time.seconds - run.first.seconds;
        if (after > 0 && after <= longestRunStep) {
            run.step = after;
            run.lineStep = line - run.firstLine;
            run.count = 2;
            nextTime_ = {time.seconds + run.step};
            nextLine_ = line + run.lineStep;
            return;
        }
    }
    runs_.push_back({time, 0, line, 0, 1});
    // A run of one has no step yet: its next reading comes through here and sets it.
    nextTime_ = time;
    nextLine_ = line;
}

Instant ReadingRuns::earliest() const
{
    Instant t = runs_.front().first;
    for (const ReadingRun& run : runs_)
        t = std::min(t, run.first);
    return t;
}

Instant ReadingRuns::latest() const
{
    Instant t = runs_.front().last();
    for (const ReadingRun& run : runs_)
        t = std::max(t, run.last());
    return t;
}

std::vector<CommonRun> commonReadings(const ReadingRuns& a, const ReadingRuns& b)
{
    std::vector<CommonRun> found;
    if (a.empty() || b.empty() || a.latest() < b.earliest() || b.latest() < a.earliest())
        return found;
    const std::vector<const ReadingRun*> runsA = byFirst(a);
    const std::vector<const ReadingRun*> runsB = byFirst(b);
    // A run of b that meets a run of a starts at most the longest span of b's runs before it.
    std::int64_t longestB = 0;
    for (const ReadingRun* run : runsB)
        longestB = std::max(longestB, run->last().seconds - run->first.seconds);
    for (const ReadingRun* runA : runsA) {
        const Instant from{runA->first.seconds - longestB};
        auto runB = std::lower_bound(runsB.begin(), runsB.end(), from,
                                     [](const ReadingRun* run, Instant t) { return run->first < t; });
        for (; runB != runsB.end() && (*runB)->first <= runA->last(); ++runB)
            if (const auto both = common(*runA, **runB))
                found.push_back(*both);
    }
    return found;
}

} // namespace kep
