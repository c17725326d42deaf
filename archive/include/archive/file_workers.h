// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Working through a list of files, or of any other jobs, on every core.

#include "file_bytes.h"

#include "parallel/parallel_steps.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace kep {

// The cores this process may run on: those of its affinity mask where the
// system tells it (a cpuset, `taskset` or Windows' `start /affinity` may
// leave fewer than the machine has), else every core of the machine; at
// least one (usable_cores_posix.cpp, usable_cores_windows.cpp).
std::size_t usableCores();

// Calls `work(i, room)` as workOnThreads (parallel/parallel_steps.h) calls
// its work, on as many threads as the process has usable cores; each thread
// has a `Room` of its own, made when it starts and kept from job to job: the
// memory a file's reading needs is then made once per thread, and only the
// files being worked on are held in memory.
template <class Room>
void forEachOnEveryCore(std::size_t count, const std::function<void(std::size_t, Room&)>& work)
{
    workOnThreads(count, usableCores(), [&work]() -> std::function<void(std::size_t)> {
        return [&work, room = std::make_shared<Room>()](std::size_t i) { work(i, *room); };
    });
}

// As forEachOnEveryCore, with a buffer for one file's bytes as each thread's room.
void forEachFileOnEveryCore(std::size_t count, const std::function<void(std::size_t, FileBuffer&)>& work);

} // namespace kep
