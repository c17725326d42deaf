// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/file_workers.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace kep {

std::size_t usableCores()
{
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::size_t(std::max(1, CPU_COUNT(&allowed)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

void forEachFileOnEveryCore(std::size_t count, const std::function<void(std::size_t, FileBuffer&)>& work)
{
    forEachOnEveryCore<FileBuffer>(count, work);
}

} // namespace kep
