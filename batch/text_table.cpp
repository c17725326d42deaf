// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_table.h"

#include <algorithm>

namespace kep {

// Widths start at the headings and grow with each row. Rows are therefore kept until print(), when
// the widest cell of each column is known.
TextTable::TextTable(std::vector<Column> columns) : columns_(std::move(columns))
{
    for (const Column& column : columns_)
        widths_.push_back(column.heading.size());
}

void TextTable::addRow(std::vector<std::string> cells)
{
    // A short row is filled up with empty cells and a long one cut, so each cell has a width and a
    // column.
    cells.resize(columns_.size());
    for (std::size_t c = 0; c < cells.size(); ++c)
        widths_[c] = std::max(widths_[c], cells[c].size());
    entries_.push_back({std::move(cells), {}});
}

void TextTable::addLine(std::string text)
{
    // The empty cells are what tells print() to write the text as it stands.
    entries_.push_back({{}, std::move(text)});
}

std::string TextTable::laidOut(const std::vector<std::string>& cells) const
{
    std::string line;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const std::string padding(widths_[c] - cells[c].size(), ' ');
        line += c == 0 ? "" : "  ";
        line += columns_[c].flushLeft ? cells[c] + padding : padding + cells[c];
    }
    // In a line of blanks alone nothing is found, and npos + 1 wraps to 0, which empties the line.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

void TextTable::print(std::ostream& out) const
{
    std::vector<std::string> headings;
    for (const Column& column : columns_)
        headings.push_back(column.heading);
    out << laidOut(headings) << '\n';
    for (const Entry& entry : entries_)
        out << (entry.cells.empty() ? entry.line : laidOut(entry.cells)) << '\n';
}

} // namespace kep
