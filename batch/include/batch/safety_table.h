// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The safety log as two tables for a terminal.

#include "safety/safety_log.h"
#include "safety/safety_record.h"

#include <ostream>

namespace kep {

// Writes the stop episodes, then after a blank line the warning periods,
// each under a title line naming the rule and a heading row, in at most 100
// columns. Times are hh:mm:ss under a line with their date, printed before
// the first row starting on it; a time on a later day than its row's start
// carries "+1" (or +N), and a legend says so. Durations are h:mm:ss. An open
// episode's all-clear reads "open", an unverified one's wait "gap".
void printSafetyTables(const SafetyLog& log, const SafetyRule& rule, std::ostream& out);

// The tables of the record's log, then after a blank line one line each for
// the approach alarm and the detector's levels 1 and 2 (scoreLines).
void printSafetyRecord(const SafetyRecord& record, std::ostream& out);

} // namespace kep
