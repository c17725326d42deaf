// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kep-plot watch: a round every S seconds until SIGINT or SIGTERM.

#include "batch/batch_options.h"

#include "chart_interface/chart_maker.h"

#include <ostream>

namespace kep {

// Runs the rounds of `command` (a watch), printing each status line on `out`
// and each note on `err` after "note: ", sleeping between rounds, and hands
// each round's present to the server of --serve (its address printed on
// `out` first) and the MQTT client of --mqtt. SIGINT, SIGTERM and SIGHUP
// must be held back (holdStopSignals) before any thread starts: one ends the
// watch once the file being written is whole, the server's threads joined
// and the broker told offline. Returns the exit status: 0, or 2 before the
// first round when the server cannot listen or the MQTT client cannot be
// made (the reason on `err`).
int runWatchCommand(const BatchCommand& command, ChartMaker& charts, std::ostream& out, std::ostream& err);

} // namespace kep
