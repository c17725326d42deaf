// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/resident_memory.h"

#include <windows.h>
#include <psapi.h>

namespace kep::test {

double residentMb()
{
    // The working set: the pages of this process in memory now.
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return double(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

} // namespace kep::test
