// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Choosing the archive files of a time window from their names alone.

#include "instant.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kep {

struct Candidates {
    QStringList CSVfiles;  // candidate names, in listing order
    QStringList keyTexts;  // per candidate: characters 14-15, 12-13, 10-11 of the name (YY MM DD)
};

// Whether the scan takes an entry named `name`: one that contains both
// "KEP_DATA_" and ".CSV", in that letter case.
bool isCandidateName(const QString& name);

// Lists `folderPath` (the archive folder text with "/" appended) and keeps every
// entry whose name is a candidate's (isCandidateName). The listing is ordered
// as the Windows desktop lists a folder (names compared upper-cased, code unit
// by code unit, ties by the exact name), so results never depend on the order
// in which this file system happens to return entries.
// Throws Failure (archive/failure.h) when the folder cannot be listed.
Candidates scanCandidates(const QString& folderPath);

// Same as scanCandidates, on a listing already made (in any order).
Candidates candidatesFromNames(QStringList names);

// The key text of a candidate's name, as Candidates::keyTexts holds it.
QString keyTextOf(const QString& name);

// The midnight of the day a key text (YYMMDD) names, the year 2000 + YY as
// the reader takes a date; nothing when it names no day.
std::optional<Instant> dayOfKey(const QString& keyText);

// Readings this far before a file's day or after its end are still of it,
// and the file may still be written so long after its day: a logger may
// close its day file a little late, or open it a little early.
inline constexpr std::int64_t dayFileMarginSeconds = 10 * 60;

// Whether the detector may still be writing the file `name` at `now`: its
// name gives a day, and `now` lies in that day or its margins.
bool mayBeWritten(const QString& name, Instant now);

// Whether `name` is a day file's own name, "KEP_DATA_DDMMYY.CSV" exactly; a
// copy of one (".bak", " (2)") is named otherwise.
bool isDayFileName(const QString& name);

// The order in which files that hold the same readings count them, as
// indexes into `files` (in reading order): every day file's own name, then
// every other name, each in reading order. The readings a copy shares with
// its day file are then the copy's, wherever the copy's name sorts.
std::vector<std::size_t> originalsFirst(const QStringList& files);

// Names of the files to read for the window from `t_start` to `t_end`, in
// listing order: every candidate whose key lies between the start and end
// day keys (inclusive), plus the candidate just before the first of them when
// the window does not start on the 1st of a month. Empty when none matches.
// Throws Failure when a key text is not an integer.
QStringList selectFiles(const Candidates& candidates, Instant t_start, Instant t_end);

} // namespace kep
