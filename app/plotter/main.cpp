// SPDX-License-Identifier: GPL-3.0-or-later
#include "plotter/program.h"

#include "actions/help_and_version.h"
#include "output/file_replacement.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

const char* const usage =
    R"(Usage: kep-archive-plotter [Qt options]

Opens the window that charts a KEP-5XX thunderstorm detector's daily log
files: the warning levels and flags, or the distance of every flash, for a
time window chosen to the minute. The folders and options are kept in
lastconfig.npy in the working directory. kep-plot does the same from a shell.

  --help, -h   this text
  --version    the program's name and version

Any other argument goes to Qt (for instance -platform offscreen).
See kep-archive-plotter(1).
)";

} // namespace

int main(int argc, char* argv[])
{
    // Answered before Qt starts, so that they need no display.
    if (const auto answer = kep::helpOrVersion(std::vector<std::string>(argv + 1, argv + argc), usage,
                                               "kep-archive-plotter", KEP_VERSION)) {
        std::cout << *answer;
        return 0;
    }
    // Before any thread starts: a stop signal (a closed terminal, the session's end) leaves no temporary file.
    kep::removeTemporariesAtStopSignals();
    return kep::runArchivePlotter(argc, argv);
}
