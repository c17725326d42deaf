// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The readings of one archive file's bytes, with what the reader of several
// files needs besides: when the window's readings stand, and what of the
// file was left out.

#include "archive/archive_series.h"
#include "archive/file_bytes.h"
#include "archive/reading_runs.h"
#include "archive/record_fields.h"
#include "archive/text_encoding.h"

#include <optional>
#include <string_view>

namespace kep {

struct FileRecords {
    ArchiveSeries series;    // its notes name no file and hold only its field counts
    ReadingRuns windowRuns;  // the times and lines of the window's readings
    // Nothing when the file holds no header line and no data line, and so gives nothing.
    std::optional<RecordHeader> header;
    bool noBytes = false;  // the file is empty
    // The bytes after its last line feed, left out.
    std::int64_t unendedBytes = 0;
    bool unendedCarriageReturns = false;  // as UnendedNote::carriageReturns
};

// Notes the bytes after a file's last line feed in `records`.
void noteUnended(std::string_view unended, FileRecords& records);

// A later part of a file: the header found before it and the lines before it.
struct FilePart {
    RecordHeader header;
    std::int64_t linesBefore = 0;
};

// What a reading thread keeps from one file to the next: the memory of a
// file's bytes, and the columns in which a file's kept readings gather
// before they are copied out at their exact size (copyColumnsExactly).
struct ReadingRoom {
    FileBuffer bytes;
    ArchiveSeries gathered;
};

// The readings of one file's lines, read a piece at a time in file order.
// The readings kept gather in `gathered`, the caller's, emptied first and
// left empty by finish(); a parser has it to itself while it lives.
class FileRecordParser {
public:
    // `header`: the file's first header line; `linesBefore`: lines of the
    // file before the first piece.
    FileRecordParser(const TextEncoding& encoding, ColumnSet columns, Instant t_start, Instant t_end,
                     const RecordHeader& header, ArchiveSeries& gathered, std::int64_t linesBefore = 0);

    // Reads the data lines of `lines`, the file's next lines: a line feed
    // ends each of them but the last, which the piece's end ends. Throws
    // Failure, naming the line and the field, at the first data line that
    // cannot be read; whether the text decodes is not looked at.
    void read(std::string_view lines);
    // Whether every byte of the last piece read is below 0x80.
    bool ascii() const { return ascii_; }
    // The file's lines read so far, in every piece.
    std::int64_t linesRead() const { return linesBefore_; }
    // The readings of every piece read; once, at the end.
    FileRecords finish();

private:
    const TextEncoding& encoding_;
    ColumnSet columns_;
    Instant t_start_;
    Instant t_end_;
    RecordHeader header_;
    ArchiveSeries& gathered_;
    std::int64_t linesBefore_;  // of the pieces read so far
    FileRecords records_;
    FieldCountNote fieldCounts_;
    LastDate lastDate_;
    bool ascii_ = false;
};

// Throws the fault of the first line of `lines` that does not decode in
// `encoding`, as "line N: the text is not valid UTF-8", the lines counted
// from the file's start (`linesBefore` lines stand before them); nothing
// when every line decodes. `ascii`: every byte is known to be below 0x80.
void checkDecodes(std::string_view lines, const TextEncoding& encoding, bool ascii, std::int64_t linesBefore);

// As parseRecords (archive/record_parser.h), the kept readings gathering in
// `gathered` (as FileRecordParser's); for a later part of a file (`part`),
// with that file's header, and lines numbered from the file's start. A file
// without a header line is no fault when it holds no data line either: it
// gives nothing, and FileRecords says so.
FileRecords parseFileRecords(std::string_view bytes, const TextEncoding& encoding, ColumnSet columns, Instant t_start,
                             Instant t_end, ArchiveSeries& gathered,
                             const std::optional<FilePart>& part = std::nullopt);

} // namespace kep
