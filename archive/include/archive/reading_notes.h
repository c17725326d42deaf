// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the readings of a window hold that the user should hear of beside the
// charts: data lines with another field count than their header's, whose
// values may have shifted into other columns, and readings that stand in two
// files (a backup copy beside the day file), which then count twice. Notes
// never change a chart or a status line.

#include "instant.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace kep {

// Data lines of one file, in the window, whose field count is not their header's.
struct FieldCountNote {
    QString file;
    std::int64_t headerFields = 0;
    std::int64_t lines = 0;
    std::int64_t firstLine = 0;             // 1-based
    std::int64_t firstFields = 0;           // the field count of that line
    std::vector<std::int64_t> fieldCounts;  // the counts seen, ascending

    // Adds a data line of `fields` fields. Apart from the reader's loop: it
    // only runs for a line that is wrong.
    void add(std::int64_t line, std::int64_t fields);
};

// Readings of a file, in the window, whose seconds a file read before it holds too.
struct RepeatNote {
    QString earlierFile;
    QString laterFile;
    std::int64_t readings = 0;
    Instant first;               // the earliest of them
    std::int64_t firstLine = 0;  // its line in the later file
};

struct ReadingNotes {
    std::vector<FieldCountNote> fieldCounts;  // one per file that has such lines, in reading order
    std::vector<RepeatNote> repeats;          // one per pair of files, in reading order of the later, then the earlier

    bool empty() const { return fieldCounts.empty() && repeats.empty(); }
};

// The field counts seen, for a sentence: "44", "42 or 44", "41, 42 or 44";
// more than four as their range, "from 2 to 90".
QString fieldCountsText(const std::vector<std::int64_t>& counts);

// One sentence per kind of note, with the counts and the first place, e.g.
// "1 data line in KEP_DATA_040314.CSV has 44 fields where its header has 43
// (line 2006): its values may be shifted; see kep-plot check". None without notes.
QStringList noteSentences(const ReadingNotes& notes);

} // namespace kep
