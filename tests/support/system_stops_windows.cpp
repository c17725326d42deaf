// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/system_stops.h"

#include <windows.h>

namespace kep::test {

bool endedByStop(int status)
{
    return DWORD(status) == DWORD(STATUS_CONTROL_C_EXIT);
}

} // namespace kep::test
