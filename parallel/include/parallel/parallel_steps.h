// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way the libraries run work on more than one thread: jobs worked
// through on several threads at once, or a step beside the caller's thread.
// How much work is worth a second thread is decided here too, for every
// step that splits its work.

#include <cstddef>
#include <exception>
#include <functional>
#include <thread>

namespace kep {

// Readings of a window from which its columns are joined on two threads
// (each column is written whole into fresh memory, which the system hands
// out a page at a time).
inline constexpr std::size_t joinColumnsOnTwoThreadsFrom = 100000;

// Marks' entries in the bands of a raster page from which a second thread
// blends half of them.
inline constexpr std::size_t blendMarksOnTwoThreadsFrom = 20000;

// Threads the storm viewer's steps off the window's thread take at most:
// more than the steps that may run at once (a read and the one it replaced,
// still ending; a count of the tables; a look of Follow; two views drawn
// beside the window's thread), so that none of them waits for a thread. The
// views drawn together take a thread each whatever they draw: the threads
// stay awake between paints, and even an hour of readings is drawn sooner so
// than in turn on one thread.
inline constexpr int viewerThreads = 8;

// Calls `work(i)` once for every i from 0 to `count` - 1, taking the indexes
// in order, on at most `threads` threads, the caller's among them; each
// thread first asks `begin` for the work it calls, made for that thread
// alone. After a call throws, no later index is started; once every thread
// has ended, the exception of the first index in order that threw is thrown
// again, as if the jobs were worked on one by one.
void workOnThreads(std::size_t count, std::size_t threads,
                   const std::function<std::function<void(std::size_t)>()>& begin);

// As workOnThreads, with the same work on every thread.
void forEachOnThreads(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work);

// A step run on a thread of its own while the caller goes on with its own
// work. finish() waits for it and throws again what it threw; destroyed
// unfinished, it waits for the step and drops what it threw.
class StepAside {
public:
    explicit StepAside(std::function<void()> step);
    StepAside(const StepAside&) = delete;
    StepAside& operator=(const StepAside&) = delete;

    void finish();

private:
    std::exception_ptr failure_;  // written by the step's thread, read once it ended
    std::jthread thread_;         // last: it ends first
};

} // namespace kep
