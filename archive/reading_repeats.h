// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's readings that stand twice: in one file, or in two.

#include "archive/reading_notes.h"
#include "archive/reading_runs.h"

#include <QStringList>

#include <vector>

namespace kep {

// Adds to `notes` the readings of `files` (their window's readings as `runs`,
// one per file) that repeat a second, each counted once, as the archive
// check counts them: in `repeatsInFiles` those whose second their file holds
// on an earlier line, one note per file; in `repeats` those whose second a
// file that counts before theirs holds (archive/selection.h, originalsFirst),
// one note per pair of files, each reading in the note of the first such file.
void addRepeats(const QStringList& files, const std::vector<ReadingRuns>& runs, ReadingNotes& notes);

} // namespace kep
