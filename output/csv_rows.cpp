// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/csv_rows.h"

#include "archive/text_numbers.h"

namespace kep {

namespace {

constexpr std::size_t pieceSize = 1 << 20;

} // namespace

CsvRows::CsvRows(std::function<void(std::string_view)> write) : write_(std::move(write))
{
    text_.reserve(pieceSize + 1024);
}

void CsvRows::numberRow(std::initializer_list<double> cells)
{
    const char* separator = "";
    for (double cell : cells) {
        text_ += separator;
        appendShortest(text_, cell);
        separator = ",";
    }
    endRow();
}

void CsvRows::endRow()
{
    text_ += "\r\n";
    if (text_.size() >= pieceSize) {
        write_(text_);
        text_.clear();
    }
}

void CsvRows::finish()
{
    write_(text_);
    text_.clear();
}

} // namespace kep
