// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Appending a line to a record file that is never rewritten: the line goes
// in whole, with one write at the file's end, or not at all.

#include <QString>

#include <string_view>

namespace kep {

// Appends `line` (ended by its line feed) to the file at `path`, made when
// there is none: one write at the end of the file (O_APPEND on POSIX,
// FILE_APPEND_DATA on Windows), so that a reader never sees part of it
// among whole lines. When the disk takes only part of it, that part is cut
// off again. Throws Failure naming `kind` ("the live events file"), the path
// and the system's reason.
void appendLine(const QString& path, const QString& kind, std::string_view line);

} // namespace kep
