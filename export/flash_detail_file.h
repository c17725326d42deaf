#pragma once
// The flash detail file: one CSV row per reading of the window with a flash in slot 1.

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <QString>

#include <stdexcept>

namespace kep {

class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Path of the detail file: Olocval + "/KEP5XX CSV extracted flashes " + start as %d-%m-%Y + ".csv".
QString flashDetailPath(const QString& Olocval, Instant t_start);

// The whole file's bytes: header line, then the rows, CRLF line ends, UTF-8 without BOM.
// The series must hold the flash columns (ColumnSet::Flashes); std::invalid_argument otherwise.
QByteArray flashDetailBytes(const ArchiveSeries& series);

// Writes the detail file next to its final place and then replaces it, so a
// failed write never leaves a truncated file where a good one was.
// Throws ExportError naming the path and the reason when it cannot be written.
void writeFlashDetailFile(const ArchiveSeries& series, Instant t_start, const QString& Olocval);

} // namespace kep
