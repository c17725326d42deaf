// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Working through a list of files, or of any other jobs, on several cores.

#include "file_bytes.h"

#include <cstddef>
#include <functional>

namespace kep {

// The cores this process may run on: those of its affinity mask where the
// system tells it (a cpuset or `taskset` may leave fewer than the machine
// has), else every core of the machine; at least one.
std::size_t usableCores();

// Calls `work(i, buffer)` once for every i from 0 to `count` - 1, taking the
// indexes in order, on as many threads as the process has usable cores; each thread
// has a buffer of its own for one file's bytes, its memory reused from file
// to file, so only the files being worked on are held in memory. After a
// call throws, no later index is started; once every thread has ended, the
// exception of the first index in order that threw is thrown again, as if
// the files were worked on one by one.
void forEachFileOnEveryCore(std::size_t count, const std::function<void(std::size_t, FileBuffer&)>& work);

// As forEachFileOnEveryCore, on at most `threads` threads and without buffers.
void forEachOnThreads(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work);

} // namespace kep
