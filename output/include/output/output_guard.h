// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// No output lands on the archive it is made from: not on one of its day
// files under any name (a link, "..", another spelling of its folder), nor
// in its folder under a name that its reading would take for a day file.

#include <QString>
#include <QStringList>

#include <optional>

namespace kep {

// Why `target` may not be written while the archive folder `Ilocval` is
// read, in a sentence that names it; nothing when it may. It may not when it
// is in the archive folder, however that is spelt, under a name the scan
// takes (archive/selection.h), or when it is one of the folder's candidate
// files under another name.
std::optional<QString> archiveClash(const QString& target, const QString& Ilocval);

// The first of archiveClash's sentences for any of the folders `archives`.
std::optional<QString> archiveClash(const QString& target, const QStringList& archives);

// Throws Failure (archive/failure.h) with archiveClash's sentence when it
// finds one.
void keepOffArchive(const QString& target, const QString& Ilocval);

} // namespace kep
