// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The readings of one archive file's bytes, with what the reader of several
// files needs besides: when the window's readings stand.

#include "archive/archive_series.h"
#include "archive/reading_runs.h"
#include "archive/record_fields.h"
#include "archive/text_encoding.h"

#include <optional>
#include <string_view>

namespace kep {

struct FileRecords {
    ArchiveSeries series;    // its notes name no file
    ReadingRuns windowRuns;  // the times and lines of the window's readings
};

// A later part of a file: the header found before it and the lines before it.
struct FilePart {
    RecordHeader header;
    std::int64_t linesBefore = 0;
};

// The readings of one file's lines, read a piece at a time in file order.
// One at a time on a thread: the readings kept gather in columns that the
// thread keeps from file to file.
class FileRecordParser {
public:
    // `header`: the file's first header line; `linesBefore`: lines of the
    // file before the first piece.
    FileRecordParser(const TextEncoding& encoding, ColumnSet columns, Instant t_start, Instant t_end,
                     const RecordHeader& header, std::int64_t linesBefore = 0);

    // Reads the data lines of `lines`, the file's next lines: a line feed
    // ends each of them but the last, which the piece's end ends. Throws
    // Failure, naming the line and the field, at the first data line that
    // cannot be read; whether the text decodes is not looked at.
    void read(std::string_view lines);
    // Whether every byte of the last piece read is below 0x80.
    bool ascii() const { return ascii_; }
    // The readings of every piece read; once, at the end.
    FileRecords finish();

private:
    static ArchiveSeries& gathered();

    const TextEncoding& encoding_;
    ColumnSet columns_;
    Instant t_start_;
    Instant t_end_;
    RecordHeader header_;
    std::int64_t linesBefore_;  // of the pieces read so far
    FileRecords records_;
    FieldCountNote fieldCounts_;
    LastDate lastDate_;
    bool ascii_ = false;
};

// As parseRecords (archive/record_parser.h); for a later part of a file
// (`part`), with that file's header, and lines numbered from the file's start.
FileRecords parseFileRecords(std::string_view bytes, const TextEncoding& encoding, ColumnSet columns, Instant t_start,
                             Instant t_end, const std::optional<FilePart>& part = std::nullopt);

} // namespace kep
