// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The archive check's findings for people and for programs.

#include "archive_check.h"

#include "archive/text_encoding.h"

#include <QString>
#include <QStringList>

namespace kep {

// One line per kind of finding per file, with the count, the first three
// lines and the first finding's detail, then a line with the total.
QStringList checkSummary(const ArchiveCheck& check);

// Writes every finding to `path`, one row each under the header row
// "file,line,kind,detail" (the line empty for a finding about the whole
// file), in the locale's `encoding`, with CRLF line ends and no quoting: a
// comma in a cell is written as ";". Replaces the file only once it is
// whole. Throws Failure (archive/failure.h) when it cannot be written.
void writeCheckCsv(const ArchiveCheck& check, const QString& path, const TextEncoding& encoding);

} // namespace kep
