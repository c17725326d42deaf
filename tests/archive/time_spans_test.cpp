// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/time_spans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace kep {
namespace {

std::vector<Instant> instants(const std::vector<std::int64_t>& seconds)
{
    std::vector<Instant> times;
    for (const std::int64_t s : seconds)
        times.push_back(Instant{s});
    return times;
}

// The spans as index pairs, for comparing.
std::vector<std::pair<std::size_t, std::size_t>> pairsOf(const ReadingSpans& spans)
{
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (const ReadingSpan& span : spans)
        pairs.emplace_back(span.first, span.end);
    return pairs;
}

TEST(TimeSpans, FindsExactlyTheReadingsOfARangeInEachRunInTimeOrder)
{
    using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;
    // Two files as the selection orders them by name, the later day first
    // (0-4, 5-8); the first repeats a second and has a gap.
    std::vector<std::int64_t> seconds{1000, 1010, 1010, 1020, 1040, 10, 20, 30, 40};
    // Runs this short are searched only when they are long enough on average; make them so.
    std::vector<std::int64_t> padded;
    for (const std::int64_t s : seconds)
        padded.insert(padded.end(), 64, s);
    const std::vector<Instant> times = instants(padded);
    const TimeSpans spans(times);
    const auto at = [](std::size_t reading) { return reading * 64; };
    const struct {
        const char* name;
        std::int64_t from, to;
        Pairs expected;
    } rows[] = {
        {"all", 0, 2000, {{at(0), at(5)}, {at(5), at(9)}}},
        {"ends on readings, both included", 1010, 1020, {{at(1), at(4)}}},
        {"ends between readings", 1011, 1039, {{at(3), at(4)}}},
        {"inside a gap", 1021, 1039, {}},
        {"across both files' times", 30, 1010, {{at(0), at(3)}, {at(7), at(9)}}},
        {"before the first", 0, 9, {}},
        {"one second", 40, 40, {{at(8), at(9)}}},
        {"ends the wrong way round", 1020, 1010, {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(pairsOf(spans.around(Instant{row.from}, Instant{row.to})), row.expected) << row.name;
}

TEST(TimeSpans, OutOfOrderAlmostEverywhereEveryReadingIsACandidate)
{
    // A clock jumping back and forth: runs of two readings.
    std::vector<std::int64_t> seconds;
    for (std::int64_t i = 0; i < 500; ++i)
        seconds.insert(seconds.end(), {i + 1000, i});
    const std::vector<Instant> times = instants(seconds);
    EXPECT_EQ(pairsOf(TimeSpans(times).around(Instant{18}, Instant{22})),
              (std::vector<std::pair<std::size_t, std::size_t>>{{0, times.size()}}));
}

TEST(TimeSpans, NoReadings)
{
    const std::vector<Instant> none;
    EXPECT_TRUE(TimeSpans(none).around(Instant{0}, Instant{10}).empty());
}

// As a stable sort of the readings in the range by time gives them.
std::vector<std::size_t> sortedByTime(const std::vector<Instant>& times, Instant from, Instant to)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < times.size(); ++i)
        if (times[i] >= from && times[i] <= to)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return times[a] < times[b]; });
    return order;
}

TEST(TimeSpans, ReadingsInTimeOrderAreThoseOfAStableSort)
{
    const std::vector<std::pair<const char*, std::vector<std::int64_t>>> rows = {
        {"one run", {10, 20, 20, 30}},
        {"days read in name order", {300, 310, 320, 100, 110, 120, 200, 210}},
        {"runs meeting at a second, the earlier first", {100, 110, 120, 120, 130, 140}},
        {"runs meeting at a second, the later first", {120, 130, 140, 100, 110, 120}},
        {"a day read twice", {100, 110, 120, 100, 110, 120}},
        {"runs overlapping", {100, 150, 200, 120, 170, 220}},
        {"a run inside another", {100, 300, 150, 160}},
        {"no order at all", {5, 3, 9, 1, 7, 2, 8}},
        {"single readings", {40, 30, 20, 10}},
        {"empty", {}},
    };
    for (const auto& [name, seconds] : rows) {
        const std::vector<Instant> times = instants(seconds);
        for (const auto& [from, to] : {std::pair{0, 1000}, std::pair{110, 200}, std::pair{120, 120}, std::pair{500, 600}}) {
            const std::vector<std::size_t> expected = sortedByTime(times, Instant{from}, Instant{to});
            EXPECT_EQ(readingsInTimeOrder<std::size_t>(times, Instant{from}, Instant{to}), expected)
                << name << " from " << from << " to " << to;
            const std::vector<std::uint32_t> narrow = readingsInTimeOrder<std::uint32_t>(times, Instant{from}, Instant{to});
            EXPECT_EQ(std::vector<std::size_t>(narrow.begin(), narrow.end()), expected) << name;
        }
    }
}

} // namespace
} // namespace kep
