// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program entry: start-up, the event loop, and the end when the window closes.

#include "plotter/main_window.h"

namespace kep {

// What the window gets at start-up: the locale's text encoding, and the
// settings file, icon and logo of the working directory.
WindowSetup startupSetup();

// Returns when the window has been closed.
int runArchivePlotter(int argc, char* argv[]);

} // namespace kep
