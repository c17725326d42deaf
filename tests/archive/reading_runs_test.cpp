// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/reading_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace kep {
namespace {

// A reading's second and its line.
using Reading = std::pair<std::int64_t, std::int64_t>;

ReadingRuns runsOf(const std::vector<Reading>& readings)
{
    ReadingRuns runs;
    for (const auto& [second, line] : readings)
        runs.add(Instant{second}, line);
    return runs;
}

// Every reading the runs stand for, in the order added.
std::vector<Reading> readingsOf(const ReadingRuns& runs)
{
    std::vector<Reading> readings;
    for (const ReadingRun& run : runs.runs())
        for (std::int64_t k = 0; k < run.count; ++k)
            readings.emplace_back(run.timeAt(k).seconds, run.lineAt(k));
    return readings;
}

// A file's readings as a logger with faults might write them: stretches at
// steps of a second to an hour, pauses, jumps back, seconds written twice,
// comment lines between.
std::vector<Reading> madeUpFile(std::mt19937& random, std::int64_t start)
{
    static constexpr std::int64_t steps[] = {1, 2, 3, 5, 7, 10, 20, 60, 3600};
    std::vector<Reading> readings;
    std::int64_t second = start;
    std::int64_t line = 1;
    for (int stretch = 0; stretch < 12; ++stretch) {
        const std::int64_t step = steps[random() % std::size(steps)];
        const int count = int(random() % 40) + 1;
        for (int i = 0; i < count; ++i) {
            readings.emplace_back(second, line);
            line += random() % 10 == 0 ? 2 : 1;
            second += random() % 25 == 0 ? 0 : step;
        }
        switch (random() % 4) {
        case 0: second -= std::int64_t(random() % 300); break;  // back in time
        case 1: second += std::int64_t(random() % 600); break;  // a pause
        default: break;
        }
    }
    return readings;
}

TEST(ReadingRuns, HoldEveryReadingInOrderAndFewRunsForARegularDay)
{
    std::vector<Reading> day;
    for (std::int64_t s = 0; s < 86400; ++s)
        day.emplace_back(s, s + 8);
    EXPECT_EQ(runsOf(day).runs().size(), 1u);

    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        const std::vector<Reading> readings = madeUpFile(random, 1000);
        const ReadingRuns runs = runsOf(readings);
        EXPECT_EQ(readingsOf(runs), readings) << "round " << round;
        for (const ReadingRun& run : runs.runs())
            EXPECT_TRUE(run.count == 1 ? run.step == 0 : run.step > 0 && run.step <= longestRunStep);
    }
}

TEST(ReadingRuns, CommonReadingsAreEveryPairOfReadingsAtOneSecond)
{
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        const std::vector<Reading> a = madeUpFile(random, 1000);
        const std::vector<Reading> b = madeUpFile(random, 1000 + std::int64_t(random() % 2000));

        std::multimap<std::int64_t, std::int64_t> linesOfA;
        for (const auto& [second, line] : a)
            linesOfA.emplace(second, line);
        std::multiset<std::pair<Reading, Reading>> expected;
        for (const auto& [second, line] : b) {
            const auto [from, to] = linesOfA.equal_range(second);
            for (auto it = from; it != to; ++it)
                expected.insert({{second, it->second}, {second, line}});
        }

        std::multiset<std::pair<Reading, Reading>> found;
        for (const CommonRun& common : commonReadings(runsOf(a), runsOf(b))) {
            ASSERT_EQ(common.inA.count, common.inB.count);
            for (std::int64_t k = 0; k < common.inA.count; ++k)
                found.insert({{common.inA.timeAt(k).seconds, common.inA.lineAt(k)},
                              {common.inB.timeAt(k).seconds, common.inB.lineAt(k)}});
        }
        ASSERT_EQ(found, expected) << "round " << round;
    }
}

TEST(ReadingRuns, CommonReadingsOfRunsAtOtherSteps)
{
    struct Case {
        const char* name;
        ReadingRun a;
        ReadingRun b;
        std::int64_t common;  // seconds both hold
        std::int64_t first;
    };
    const std::vector<Case> cases{
        {"one second against seven", {Instant{0}, 1, 1, 1, 600}, {Instant{3}, 7, 1, 1, 100}, 86, 3},
        {"steps without a common multiple in range", {Instant{0}, 600, 1, 1, 3}, {Instant{1}, 7, 1, 1, 200}, 0, 0},
        {"four and six seconds meet every twelve", {Instant{0}, 4, 1, 1, 100}, {Instant{2}, 6, 1, 1, 100}, 33, 8},
        {"odd against even never meet", {Instant{1}, 2, 1, 1, 100}, {Instant{0}, 2, 1, 1, 100}, 0, 0},
        {"a single reading inside", {Instant{0}, 5, 1, 1, 100}, {Instant{35}, 0, 4, 0, 1}, 1, 35},
        {"a single reading between", {Instant{0}, 5, 1, 1, 100}, {Instant{36}, 0, 4, 0, 1}, 0, 0},
        {"runs a day apart", {Instant{0}, 1, 1, 1, 100}, {Instant{86400}, 1, 1, 1, 100}, 0, 0},
    };
    for (const Case& c : cases) {
        const auto runs = [](const ReadingRun& run) {
            ReadingRuns r;
            for (std::int64_t k = 0; k < run.count; ++k)
                r.add(run.timeAt(k), run.lineAt(k));
            return r;
        };
        std::int64_t common = 0;
        std::optional<Instant> first;
        for (const CommonRun& both : commonReadings(runs(c.a), runs(c.b))) {
            common += both.inA.count;
            first = std::min(first.value_or(both.inA.first), both.inA.first);
        }
        EXPECT_EQ(common, c.common) << c.name;
        if (c.common > 0) {
            EXPECT_EQ(first, Instant{c.first}) << c.name;
        }
    }
}

} // namespace
} // namespace kep
