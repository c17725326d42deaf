// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stop signals, SIGINT, SIGTERM and SIGHUP (on Windows the console's
// Ctrl+C, Ctrl+Break and close): for a program that must finish the file it
// writes before it ends, held back from the start and taken only where the
// program asks for them; for one that ends at once, ended without a
// temporary file left (stop_signals_posix.cpp, stop_signals_windows.cpp).

#include <chrono>

namespace kep {

// Holds the stop signals back. Call it first in main, before any thread
// starts: threads started later hold them back too.
void holdStopSignals();

// A stop signal removes the temporary files being written
// (output/file_replacement.h), then ends the program as it would have. Call
// it first in main, before any thread starts.
void endAtStopSignals();

// Whether one has come.
bool stopSignalled();

// Sleeps for `pause` or until one comes, without waking meanwhile; true when one came.
bool waitForStopSignal(std::chrono::milliseconds pause);

enum class Stop {
    Interrupt,  // SIGINT; on Windows the console's Ctrl+C
    Close,      // SIGHUP, a closed terminal; on Windows the console's close
};

// A stop as the system delivers it, for the tests: on POSIX systems the
// signal raised; on Windows, which cannot send a console's events to a
// program under Wine, the handler set above run on a thread of its own, then
// the process ended where the system would end it.
void deliverStop(Stop stop);

} // namespace kep
