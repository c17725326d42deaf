// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGINT and SIGTERM for a program that must finish the file it writes
// before it ends: held back from the start, and taken only where the program
// asks for them.

#include <chrono>

namespace kep {

// Holds SIGINT and SIGTERM back (on Windows, the console's Ctrl+C and
// close). Call it first in main, before any thread starts: threads started
// later hold them back too.
void holdStopSignals();

// Whether one has come.
bool stopSignalled();

// Sleeps for `pause` or until one comes, without waking meanwhile; true when one came.
bool waitForStopSignal(std::chrono::milliseconds pause);

} // namespace kep
