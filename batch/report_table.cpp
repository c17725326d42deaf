// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_table.h"

#include "text_table.h"

#include "report/storm_report_file.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kep {

namespace {

// Three blocks of at most 100 columns, each led by the day: the detector's
// logging and levels; the stops and the closest flash; the flash rings.
constexpr std::array<std::string_view, 8> loggingColumns{"readings",      "covered_s", "uncovered_s", "gaps",
                                                         "longest_gap_s", "caution_s", "warning_s",   "alert_s"};
constexpr std::array<std::string_view, 6> stopColumns{"stop_s",     "episodes",     "flashes",
                                                      "closest_km", "closest_time", "closest_direction"};

bool inBlock(std::string_view name, const auto& block)
{
    return std::find(block.begin(), block.end(), name) != block.end();
}

// The indexes of a block's columns in the file, the day first.
std::vector<std::size_t> blockColumns(std::size_t block)
{
    // The day, column 0, goes in here and the loop starts at 1, so it leads each block without
    // being repeated.
    std::vector<std::size_t> indexes{0};
    for (std::size_t c = 1; c < stormReportColumns.size(); ++c) {
        const std::string_view name = stormReportColumns[c];
        // "gaps" gives 0 and "episodes" gives 1. A name in neither list gives 2, so a column added
        // to the file but not to a list still gets printed, in the last block.
        const std::size_t of = inBlock(name, loggingColumns) ? 0 : inBlock(name, stopColumns) ? 1 : 2;
        if (of == block)
            indexes.push_back(c);
    }
    return indexes;
}

void printBlock(const StormReport& report, std::size_t block, std::ostream& out)
{
    const std::vector<std::size_t> indexes = blockColumns(block);
    std::vector<TextTable::Column> columns;
    for (std::size_t c : indexes) {
        const std::string& name = stormReportColumns[c];
        columns.push_back({name, name == "day" || name == "closest_time"});
    }
    TextTable table(std::move(columns));
    // Headings and cells are picked with the same indexes, which keeps each value under its name
    // as long as the cells follow the order of stormReportColumns.
    const auto add = [&](const StormReportCells& cells) {
        std::vector<std::string> row;
        for (std::size_t c : indexes)
            row.push_back(cells[c]);
        table.addRow(std::move(row));
    };
    // With no days this adds nothing, and the block is just its heading and the total row.
    for (std::int64_t i = 0; i < report.dayCount(); ++i)
        add(stormDayCells(report.day(i)));
    add(stormTotalCells(report.total()));
    table.print(out);
}

} // namespace

void printStormTable(const StormReport& report, std::ostream& out)
{
    // The bound must match the block numbers blockColumns() tells apart, 0 to 2; a column given a
    // higher number would not be printed.
    for (std::size_t block = 0; block < 3; ++block) {
        if (block > 0)
            out << '\n';
        printBlock(report, block, out);
    }
}

} // namespace kep
