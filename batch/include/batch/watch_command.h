// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kep-plot watch: a round every S seconds until SIGINT or SIGTERM.

#include "batch/batch_options.h"

#include "chart_interface/chart_maker.h"

#include <ostream>

namespace kep {

// Runs the rounds of `command` (a watch), printing each status line on `out`
// and each note on `err` after "note: ", sleeping between rounds. SIGINT and
// SIGTERM must be held back (holdStopSignals) before any thread starts: one
// ends the watch once the file being written is whole. Returns the exit
// status, 0.
int runWatchCommand(const BatchCommand& command, ChartMaker& charts, std::ostream& out, std::ostream& err);

} // namespace kep
