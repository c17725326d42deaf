// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A table for a terminal: each column as wide as its widest cell, two blanks
// between columns, no blanks at the end of a line.

#include <ostream>
#include <string>
#include <vector>

namespace kep {

class TextTable {
public:
    struct Column {
        std::string heading;
        bool flushLeft = false;  // texts and times; numbers flush right
    };

    explicit TextTable(std::vector<Column> columns);

    // One cell per column.
    void addRow(std::vector<std::string> cells);
    // A line of its own between rows, as it stands (a date); it sets no width.
    void addLine(std::string text);

    // The heading row, then the rows and lines in the order added.
    void print(std::ostream& out) const;

private:
    std::string laidOut(const std::vector<std::string>& cells) const;

    std::vector<Column> columns_;
    std::vector<std::size_t> widths_;
    struct Entry {
        std::vector<std::string> cells;  // empty for a line
        std::string line;
    };
    std::vector<Entry> entries_;
};

} // namespace kep
