// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The storm report as a table for a terminal.

#include "report/storm_report.h"

#include <ostream>

namespace kep {

// Writes the report's cells as in its file, in three blocks of at most 100
// columns for days of up to 9 digits of seconds, a blank line between them,
// each with a heading row, one row per day and the total row: the logging
// and levels, the stops and the closest flash, the flashes per ring. The
// file's column names head the columns; the day and the closest time flush
// left, numbers flush right.
void printStormTable(const StormReport& report, std::ostream& out);

} // namespace kep
