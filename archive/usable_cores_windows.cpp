// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/file_workers.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <thread>

namespace kep {

std::size_t usableCores()
{
    // The process's affinity mask, within its processor group (64 cores).
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return std::size_t(std::popcount(std::uint64_t(process)));
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace kep
