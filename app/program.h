#pragma once
// The program entry: start-up, the event loop, and the end when the window closes.

namespace kep {

// Returns when the window has been closed.
int runArchivePlotter(int argc, char* argv[]);

} // namespace kep
