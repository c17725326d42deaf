// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The storm report as a CSV file, and its rows as text.

#include "report/storm_report.h"

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <QString>

#include <array>
#include <string>

namespace kep {

// The day, its eleven counts (readings to flashes), one column per flash
// ring, and the closest flash's distance, time and direction.
inline constexpr std::size_t stormCountColumns = 11;
inline constexpr std::size_t stormReportColumnCount = 1 + stormCountColumns + ringCount + 3;
using StormReportCells = std::array<std::string, stormReportColumnCount>;

// The header row's names, in column order.
extern const StormReportCells stormReportColumns;

// The cells of a day's row and of the total row: seconds and counts as whole
// numbers, km in the shortest form that reads back as the same double
// ("9.26", "12.0"), empty closest cells without a flash.
StormReportCells stormDayCells(const StormDay& day);
StormReportCells stormTotalCells(const StormDay& total);

// Olocval + "/KEP5XX_storm_report_" + start as %d-%m-%Y + ".csv".
QString stormReportPath(const QString& Olocval, Instant t_start);

// Writes the header row, one row per day and the total row, comma-separated
// with CRLF line ends and no quoting, replacing the file at `path` only once
// the new one is whole (output/file_replacement.h). Throws Failure naming
// the path and the reason.
void writeStormReportFile(const StormReport& report, const QString& path);

// For a window's readings (as countStorm takes them): counts the report,
// writes it into the folder `Olocval` and returns it.
StormReport writeStormReport(const ArchiveSeries& series, Instant t_start, Instant t_end, const SafetyRule& rule,
                             const QString& Olocval);

} // namespace kep
