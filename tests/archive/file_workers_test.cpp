// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/file_workers.h"

#include "test_support/one_core.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

namespace kep {
namespace {

TEST(FileWorkers, AProcessKeptOnOneCoreWorksThroughItsFilesOnOneThread)
{
    std::set<std::thread::id> threads;
    std::set<std::size_t> done;
    {
        const test::OnOneCore kept;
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
