// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of kep-plot, turned into a filled-in form.

#include "actions/form.h"
#include "archive/instant.h"
#include "report/storm_report.h"

#include <string>
#include <vector>

namespace kep {

enum class BatchAction { Warnings, Flashes, Report };

struct BatchCommand {
    bool help = false;
    bool version = false;
    BatchAction action = BatchAction::Warnings;
    bool timings = false;                // print the time of each phase to standard error
    Form form;
    int gapMinutes = defaultGapMinutes;  // report: gaps are intervals longer than this many minutes
    std::string error;                   // a usage error, empty when the line is sound
};

// `now` is the local date and time that --day and --last count from.
BatchCommand parseBatchArguments(const std::vector<std::string>& arguments, const CalendarTime& now);

extern const char* const batchUsage;

} // namespace kep
