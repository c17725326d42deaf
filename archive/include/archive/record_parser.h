#pragma once
// Turns the bytes of one archive file into the readings of a window.

#include "archive_series.h"
#include "instant.h"
#include "text_encoding.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace kep {

// A line of a file that cannot be read; the message names the line and the field.
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The readings of one file's `bytes` with `t_start` <= time <= `t_end`.
// Lines are split at line feeds (a carriage return before one belongs to the
// line); every line must decode in `encoding`; the first line holding
// ",Flash1 Distance," is the header; every line holding ",DATA:," is a reading
// and is converted, inside the window or not. Throws RecordError at the first
// fault in file order. `knownAscii`: the caller found every byte below 0x80.
ArchiveSeries parseRecords(std::string_view bytes, const TextEncoding& encoding, ColumnSet columns, Instant t_start,
                           Instant t_end, bool knownAscii = false);

} // namespace kep
