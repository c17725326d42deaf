// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The readings of one archive file's bytes, with what the reader of several
// files needs besides: when the window's readings stand.

#include "archive/archive_series.h"
#include "archive/reading_runs.h"
#include "archive/text_encoding.h"

#include <string_view>

namespace kep {

struct FileRecords {
    ArchiveSeries series;    // its notes name no file
    ReadingRuns windowRuns;  // the times and lines of the window's readings
};

// As parseRecords (archive/record_parser.h).
FileRecords parseFileRecords(std::string_view bytes, const TextEncoding& encoding, ColumnSet columns, Instant t_start,
                             Instant t_end);

} // namespace kep
