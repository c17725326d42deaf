// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kep-plot check: the archive check from the command line.

#include "check/archive_check.h"

#include <QString>

#include <optional>
#include <ostream>

namespace kep {

// Checks the archive folder `Ilocval` (as typed): with `window`, the files
// the actions read for it, else every candidate file; gaps longer than
// `gapMinutes` (1 to 1440); `now`, the local clock's, tells which files the
// detector may still be writing. Prints the summary on `out`, and writes
// every finding to `csvPath` when given. Reasons for failures go to `err`.
// Returns the exit status: 0 when nothing was found, 1 when something was, 2
// when the folder cannot be read or the CSV file cannot be written, 64 (after
// the usage line) for gap minutes out of range, a window that does not end
// after its start or a CSV file on the archive (output/output_guard.h).
int runCheckCommand(const QString& Ilocval, const std::optional<TimeWindow>& window, int gapMinutes,
                    const std::optional<QString>& csvPath, std::optional<Instant> now, std::ostream& out,
                    std::ostream& err);

} // namespace kep
