// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a program that a stop ended ends on each system (system_stops_posix.cpp,
// system_stops_windows.cpp).

namespace kep::test {

// Whether the exit status `status` (as GoogleTest's death tests give it)
// says a stop ended the program as the system ends it: killed by SIGINT,
// SIGTERM or SIGHUP on POSIX systems, which the program's handler raises
// again; STATUS_CONTROL_C_EXIT, the console's Ctrl+C or close, on Windows.
bool endedByStop(int status);

} // namespace kep::test
