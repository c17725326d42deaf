// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_table.h"

#include "report/storm_report_file.h"

#include <algorithm>
#include <string>

namespace kep {

namespace {

// Dates and times read best flush left, numbers flush right.
bool flushLeft(std::size_t column)
{
    return stormReportColumns[column] == "day" || stormReportColumns[column] == "closest_time";
}

template <typename Row>
void forEachRow(const StormReport& report, Row row)
{
    row(stormReportColumns);
    for (std::int64_t i = 0; i < report.dayCount(); ++i)
        row(stormDayCells(report.day(i)));
    row(stormTotalCells(report.total()));
}

} // namespace

void printStormTable(const StormReport& report, std::ostream& out)
{
    std::array<std::size_t, stormReportColumnCount> widths{};
    forEachRow(report, [&](const StormReportCells& cells) {
        for (std::size_t c = 0; c < cells.size(); ++c)
            widths[c] = std::max(widths[c], cells[c].size());
    });
    forEachRow(report, [&](const StormReportCells& cells) {
        std::string line;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::string padding(widths[c] - cells[c].size(), ' ');
            line += c == 0 ? "" : "  ";
            line += flushLeft(c) ? cells[c] + padding : padding + cells[c];
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    });
}

} // namespace kep
