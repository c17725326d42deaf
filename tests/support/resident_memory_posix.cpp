// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/resident_memory.h"

#include <unistd.h>

#include <fstream>

namespace kep::test {

double residentMb()
{
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace kep::test
