// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The archive check: reads each archive file as the record reader takes it
// and finds what would make a chart or a report wrong or fail, with the file
// and the line.

#include "archive/instant.h"
#include "archive/reading_notes.h"
#include "archive/selection.h"
#include "archive/text_encoding.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kep {

// In the order findings are listed.
enum class FindingKind {
    NoHeader,             // data lines but no line holding ",Flash1 Distance,"
    HeaderNames,          // a field the layout reads whose heading is not the layout's
    FieldCount,           // a data line with another field count than its header's
    Unreadable,           // a line the reader would refuse, or a file it cannot read
    NotText,              // a line holding control bytes
    LongLine,             // a line longer than any record line is
    UnendedLine,          // bytes after the last line feed that are no line being written
    OutOfOrder,           // a reading earlier than the one before it in the file
    RepeatedSecond,       // a second that the file holds twice
    RepeatedAcrossFiles,  // a second that a file that counts before this one holds too
    WrongDay,             // a reading outside the day of the file's name, beyond the minutes around midnight
    Implausible,          // a level, flag, distance or direction no detector logs
    Gap,                  // no reading for longer than the gap length
    MixedLineEnds,        // CRLF and LF line ends in one file
    CarriageReturnEnds,   // lines ended by a carriage return alone
};
inline constexpr std::array<FindingKind, 15> findingKinds{
    FindingKind::NoHeader,       FindingKind::HeaderNames,         FindingKind::FieldCount,
    FindingKind::Unreadable,     FindingKind::NotText,             FindingKind::LongLine,
    FindingKind::UnendedLine,    FindingKind::OutOfOrder,          FindingKind::RepeatedSecond,
    FindingKind::RepeatedAcrossFiles, FindingKind::WrongDay,       FindingKind::Implausible,
    FindingKind::Gap,            FindingKind::MixedLineEnds,       FindingKind::CarriageReturnEnds};

// "no-header", "header-names", "field-count", "unreadable", "not-text",
// "long-line", "unended-line", "out-of-order", "repeated-second",
// "repeated-across-files", "wrong-day", "implausible", "gap",
// "mixed-line-ends", "cr-line-ends".
std::string_view kindName(FindingKind kind);

// Readings this far before the file's day or after its end are still of it:
// a logger may close its day file a little late, or open it a little early.
inline constexpr std::int64_t midnightMarginSeconds = dayFileMarginSeconds;

struct Finding {
    FindingKind kind = FindingKind::NoHeader;
    // 1-based; 0 for a finding about the whole file, and for a gap that the window's end closes.
    std::int64_t line = 0;
    QString detail;  // one sentence without commas or line breaks
};

struct FileFindings {
    QString file;  // the day file's name; empty for a window without any reading
    std::vector<Finding> findings;  // by kind in the order above, then by line; one per kind and line
    FieldCountNote fieldCounts;     // the data lines of another field count, counted
    // No header line and no data line among its whole lines: the reader leaves it out.
    bool empty = false;
};

struct ArchiveCheck {
    std::int64_t candidateCount = 0;   // candidate files in the folder
    std::vector<FileFindings> files;   // every file checked, in reading order, then a window without readings

    std::int64_t findingCount() const;
};

// Checks the files of `Ilocval`'s folder: with a window, the files the
// actions read for it (its days and the file before); without one, every
// candidate file. Every line of those files is checked, a line once its line
// feed is written, as the reader takes lines: the bytes after a file's last
// line feed are a finding only when the reader's note would tell of them
// (archive/record_reader.h), `now` saying which files may still be written.
// Gaps are those of the window's readings (without a window, between the
// first reading and the last), longer than `gapMinutes`. Throws Failure
// (archive/failure.h) when the folder cannot be listed, or when a window is
// given and a candidate's name holds no date to select by.
ArchiveCheck checkArchive(const QString& Ilocval, const std::optional<TimeWindow>& window, int gapMinutes,
                          const TextEncoding& encoding, std::optional<Instant> now);

// Whether the files checked all hold nothing (FileFindings::empty), as when a
// window's only file is a new day's: as good as no file for the window.
bool onlyEmptyFiles(const ArchiveCheck& check);

} // namespace kep
