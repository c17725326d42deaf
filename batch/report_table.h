// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The storm report as a table for a terminal.

#include "report/storm_report.h"

#include <ostream>

namespace kep {

// Writes the header row, one row per day and the total row, with the cells
// of the report file, each column as wide as its widest cell: the day and the
// closest time flush left, numbers flush right, two blanks between columns.
void printStormTable(const StormReport& report, std::ostream& out);

} // namespace kep
