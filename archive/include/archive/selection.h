// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Choosing the archive files of a time window from their names alone.

#include "instant.h"

#include <QString>
#include <QStringList>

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

// Names of the files to read for the window from `t_start` to `t_end`, in
// listing order: every candidate whose key lies between the start and end
// day keys (inclusive), plus the candidate just before the first of them when
// the window does not start on the 1st of a month. Empty when none matches.
// Throws Failure when a key text is not an integer.
QStringList selectFiles(const Candidates& candidates, Instant t_start, Instant t_end);

} // namespace kep
