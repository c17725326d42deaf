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

// As parseRecords (archive/record_parser.h); for a later part of a file
// (`part`), with that file's header, and lines numbered from the file's start.
FileRecords parseFileRecords(std::string_view bytes, const TextEncoding& encoding, ColumnSet columns, Instant t_start,
                             Instant t_end, const std::optional<FilePart>& part = std::nullopt);

} // namespace kep
