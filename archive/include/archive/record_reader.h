// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the detector's CSV records of the selected files into the readings of a window.

#include "archive_series.h"
#include "instant.h"
#include "selection.h"
#include "text_encoding.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

namespace kep {

// Reads `files` (names inside `folderPath`, which ends in "/") in the given
// order and returns the readings with `t_start` <= time <= `t_end`.
//
// Columns are found by their position relative to the first header field
// "Flash1 Distance" of each file. Every data line of every file is converted,
// also those outside the window, and only the fields of `columns`.
//
// A day file is read as it stands while the detector writes it: a line is
// one once its line feed is written. The bytes after a file's last line
// feed are left out, not read as a last line, and a file without a header
// line and without a data line (a new day's file, empty or with its first
// lines only) gives nothing instead of failing: read as a line, the cut
// line the detector is writing would fail the read or give a wrong number
// (a distance cut from "1234" to "12"). The notes tell of both; the bytes
// left out only when they are more than a line being written could be
// (archive/record_fields.h, longestRecordLine) or when their file is no
// longer written at `now` (archive/selection.h, mayBeWritten); without a
// `now`, whenever there are any.
//
// Throws Failure (archive/failure.h), naming the file, the line and the field,
// when a file cannot be opened, holds data lines but no header line, holds a
// line that does not decode, or a data line whose date, time or requested
// fields cannot be converted.
ArchiveSeries readArchive(const QString& folderPath, const QStringList& files, const TextEncoding& encoding,
                          ColumnSet columns, Instant t_start, Instant t_end,
                          std::optional<Instant> now = std::nullopt);

// Told how a read goes, and asked between files whether to go on: a window
// that reads in the background shows its progress and offers to cancel.
class ReadWatch {
public:
    virtual ~ReadWatch() = default;
    // `done` of the read's `total` files are read. Called from the reading
    // threads, one call at a time, `done` rising by one each call.
    virtual void filesRead(std::size_t done, std::size_t total) = 0;
    // True to stop: no further file is started. Called from the reading threads.
    virtual bool cancelled() const = 0;
};

// As readArchive, telling `watch`; nothing when the watch cancelled the read.
std::optional<ArchiveSeries> readArchive(const QString& folderPath, const QStringList& files,
                                         const TextEncoding& encoding, ColumnSet columns, Instant t_start,
                                         Instant t_end, ReadWatch& watch, std::optional<Instant> now = std::nullopt);

} // namespace kep
