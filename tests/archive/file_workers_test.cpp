// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/file_workers.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

#include <sched.h>

namespace kep {
namespace {

// Keeps the calling thread on one core while it lives, as `taskset -c N`
// keeps a process; the threads it starts inherit that.
class OnOneCore {
public:
    OnOneCore()
    {
        EXPECT_EQ(sched_getaffinity(0, sizeof before_, &before_), 0);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        EXPECT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    }
    ~OnOneCore() { sched_setaffinity(0, sizeof before_, &before_); }
    OnOneCore(const OnOneCore&) = delete;
    OnOneCore& operator=(const OnOneCore&) = delete;

private:
    cpu_set_t before_;
};

TEST(FileWorkers, AProcessKeptOnOneCoreWorksThroughItsFilesOnOneThread)
{
    std::set<std::thread::id> threads;
    std::set<std::size_t> done;
    {
        const OnOneCore kept;
        EXPECT_EQ(usableCores(), 1u);
        std::mutex seen;
        forEachFileOnEveryCore(20, [&](std::size_t i, FileBuffer&) {
            const std::lock_guard lock(seen);
            threads.insert(std::this_thread::get_id());
            done.insert(i);
        });
    }
    EXPECT_EQ(threads, std::set{std::this_thread::get_id()});
    EXPECT_EQ(done.size(), 20u);
    EXPECT_GE(usableCores(), 1u);
}

} // namespace
} // namespace kep
