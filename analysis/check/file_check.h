// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What one archive file shows on its own, found in one pass over its lines.

#include "check/archive_check.h"

#include "archive/reading_notes.h"
#include "archive/reading_runs.h"
#include "archive/text_encoding.h"

#include <optional>
#include <string_view>
#include <vector>

namespace kep {

struct FileCheck {
    std::vector<Finding> findings;  // in no order; a line may have several of one kind
    FieldCountNote fieldCounts;
    ReadingRuns readings;   // every reading's time and line, for what files show together
    bool increasing = true; // every reading later than the one before it
    bool empty = false;     // no header line and no data line among its whole lines
};

// A second as findings name it: "2014-03-04 10:00:00".
QString secondText(Instant t);

// `day`: the midnight that begins the day of the file's name, when the name
// gives a date; `beingWritten`: the detector may still be writing the file,
// so that a line without its line feed at its end is one being written.
FileCheck checkFileBytes(std::string_view bytes, const TextEncoding& encoding, std::optional<Instant> day,
                         bool beingWritten);

} // namespace kep
