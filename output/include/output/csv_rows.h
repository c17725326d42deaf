// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tool's CSV files, written row by row: cells separated by commas, no
// quoting, CRLF line ends. Rows are handed on in pieces of about 1 MiB, so
// that a year of rows never sits in memory as one text.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kep {

class CsvRows {
public:
    // `write` takes each piece of the file's bytes, in order.
    explicit CsvRows(std::function<void(std::string_view)> write);

    // One row of text cells.
    template <typename Cells>
    void row(const Cells& cells)
    {
        const char* separator = "";
        for (const auto& cell : cells) {
            text_ += separator;
            text_ += cell;
            separator = ",";
        }
        endRow();
    }
    void row(std::initializer_list<std::string_view> cells) { row<std::initializer_list<std::string_view>>(cells); }

    // One row of numbers, each in the shortest form that reads back as the same double ("2014.0", "12.5").
    void numberRow(std::initializer_list<double> cells);

    // A header line as it stands, its line end included.
    void raw(std::string_view text) { text_ += text; }

    // Hands on what is left; the last call.
    void finish();

private:
    void endRow();

    std::function<void(std::string_view)> write_;
    std::string text_;
};

} // namespace kep
