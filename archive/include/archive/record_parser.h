// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns the bytes of one archive file into the readings of a window.

#include "archive_series.h"
#include "instant.h"
#include "text_encoding.h"

#include <string_view>

namespace kep {

// The readings of one file's `bytes` with `t_start` <= time <= `t_end`.
// Lines are split at line feeds (a carriage return before one belongs to the
// line), and a line is one once its line feed is written: the bytes after
// the last line feed, a line the detector may still be writing, are left
// out. Every line must decode in `encoding`; the first line holding
// ",Flash1 Distance," is the header; every line holding ",DATA:," is a reading
// and is converted, inside the window or not. A file without a header line
// gives nothing when it holds no data line either (a new day file, empty or
// with only its first lines). Throws Failure (archive/failure.h) at the first
// fault in file order, naming the line and the field; a line that does not
// decode comes before any other fault.
ArchiveSeries parseRecords(std::string_view bytes, const TextEncoding& encoding, ColumnSet columns, Instant t_start,
                           Instant t_end);

} // namespace kep
