// SPDX-License-Identifier: GPL-3.0-or-later
// The threads every parallel step of the libraries runs on: each job once,
// the failure of the first job in order that failed, nothing started after
// it, a room per thread; a step aside that hands back what it threw.

#include "parallel/parallel_steps.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kep {
namespace {

TEST(WorkOnThreads, CallsEveryJobOnceOnAtMostTheThreadsGiven)
{
    const struct {
        const char* name;
        std::size_t count;
        std::size_t threads;
    } rows[] = {{"no job", 0, 4}, {"one job, four threads", 1, 4}, {"many jobs, one thread", 500, 1},
                {"many jobs, four threads", 500, 4}};
    for (const auto& row : rows) {
        std::vector<std::atomic<int>> calls(row.count);
        std::mutex seen;
        std::set<std::thread::id> threads;
        forEachOnThreads(row.count, row.threads, [&](std::size_t i) {
            ++calls[i];
            const std::lock_guard lock(seen);
            threads.insert(std::this_thread::get_id());
        });
        for (std::size_t i = 0; i < row.count; ++i)
            EXPECT_EQ(calls[i], 1) << row.name << ", job " << i;
        EXPECT_LE(threads.size(), std::min(row.count, row.threads)) << row.name;
        if (row.threads == 1 && row.count > 0) {
            EXPECT_EQ(threads, std::set{std::this_thread::get_id()}) << row.name;
        }
    }
}

// Jobs 30 and 70 throw; on four threads 70 may throw first, but 30 is the
// one thrown again, as on one thread, and no job after a failure is started.
TEST(WorkOnThreads, ThrowsTheFirstFailureInOrderAndStartsNoJobAfterIt)
{
    for (const std::size_t threads : {1u, 4u}) {
        std::vector<std::atomic<bool>> started(100);
        try {
            forEachOnThreads(100, threads, [&](std::size_t i) {
                started[i] = true;
                if (i == 30 || i == 70)
                    throw std::runtime_error("job " + std::to_string(i));
            });
            ADD_FAILURE() << threads << " threads: nothing thrown";
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), "job 30") << threads << " threads";
        }
        for (std::size_t i = 0; i <= 30; ++i)
            EXPECT_TRUE(started[i]) << threads << " threads, job " << i;
        if (threads == 1) {
            for (std::size_t i = 31; i < 100; ++i)
                EXPECT_FALSE(started[i]) << "job " << i;
        }
    }
}

TEST(WorkOnThreads, EachThreadWorksWithWhatItsBeginMadeForIt)
{
    std::mutex made;
    std::vector<std::thread::id> owners;
    std::atomic<int> foreign{0};
    workOnThreads(400, 4, [&]() -> std::function<void(std::size_t)> {
        const std::lock_guard lock(made);
        owners.push_back(std::this_thread::get_id());
        return [&foreign, owner = std::this_thread::get_id()](std::size_t) {
            foreign += owner != std::this_thread::get_id();
        };
    });
    EXPECT_EQ(foreign, 0);
    EXPECT_EQ(std::set(owners.begin(), owners.end()).size(), owners.size()) << "one begin per thread";
    EXPECT_LE(owners.size(), 4u);
}

// The step waits until the caller, going on, releases it: a step run on
// the caller's thread would never be released.
TEST(StepAside, RunsBesideTheCallerAndHandsBackWhatItThrew)
{
    std::atomic<bool> released{false};
    std::thread::id ranOn;
    StepAside step([&] {
        ranOn = std::this_thread::get_id();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!released && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        throw std::runtime_error(released ? "the step failed" : "never released");
    });
    released = true;
    try {
        step.finish();
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "the step failed");
    }
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_NO_THROW(step.finish()) << "thrown once";
}

TEST(StepAside, DroppedUnfinishedWaitsForTheStepAndDropsItsFailure)
{
    std::atomic<bool> leaving{false};
    std::atomic<bool> ended{false};
    {
        StepAside step([&] {
            while (!leaving)
                std::this_thread::yield();
            ended = true;
            throw std::runtime_error("dropped");
        });
        leaving = true;
    }
    EXPECT_TRUE(ended);
}

} // namespace
} // namespace kep
