// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the readings of a window hold that the user should hear of beside the
// charts: data lines with another field count than their header's, whose
// values may have shifted into other columns; readings that stand twice (a
// backup copy beside the day file), which then count twice; a header whose
// names disagree with the places the fields are read at; and what of the
// files was left out: the bytes after a last line feed, a file without a
// header or a data line. Notes never change a chart or a status line.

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

// Readings of a file, in the window, whose seconds another file holds too:
// a copy of the day file (a ".bak", a "(2)"), or the midnight reading of two
// day files. Each such reading is in one note only, that of the first file
// that holds its second in the order originalsFirst (archive/selection.h)
// gives. For readings that repeat a second their own file holds on an earlier
// line, both files are that file.
struct RepeatNote {
    QString earlierFile;
    QString laterFile;
    std::int64_t readings = 0;
    Instant first;               // the earliest of them
    std::int64_t firstLine = 0;  // its line in the later file
};

// The bytes after a file's last line feed: a line the detector is still
// writing, or the end of a file cut short. They are no line yet and are left
// out, as a reader of a growing file leaves them for later.
struct UnendedNote {
    QString file;
    std::int64_t bytes = 0;
    bool carriageReturns = false;  // a carriage return stands in them before another byte: lines ended by one alone
};

// A file without a header line and without a data line among its whole
// lines: empty, or holding only the first lines a detector writes into a new
// day file. It gives nothing and is left out.
struct EmptyFileNote {
    QString file;
    bool noBytes = false;  // not even a byte
};

// Fields the readings of a file take by their place whose heading in the
// file's header is not the layout's (record_fields.h): its columns may have
// moved. The readings are still taken by place.
struct HeadingNote {
    QString file;
    QStringList fields;  // one text each, in the layout's order, as otherHeadingText gives it
};

struct ReadingNotes {
    std::vector<FieldCountNote> fieldCounts;  // one per file that has such lines, in reading order
    std::vector<RepeatNote> repeatsInFiles;   // one per file that has such readings, in reading order
    std::vector<RepeatNote> repeats;          // one per pair of files, by the later's count order, then the earlier's
    std::vector<HeadingNote> headings;        // one per file, in reading order
    std::vector<UnendedNote> unended;         // one per file, in reading order
    std::vector<EmptyFileNote> emptyFiles;    // one per file, in reading order

    bool empty() const
    {
        return fieldCounts.empty() && repeatsInFiles.empty() && repeats.empty() && headings.empty() && unended.empty()
               && emptyFiles.empty();
    }
    // Adds the notes of `more`, of files read after these, after these.
    void append(const ReadingNotes& more);
};

// The field counts seen, for a sentence: "44", "42 or 44", "41, 42 or 44";
// more than four as their range, "from 2 to 90".
QString fieldCountsText(const std::vector<std::int64_t>& counts);

// One sentence per kind of note, with the counts and the first place, e.g.
// "1 data line in KEP_DATA_040314.CSV has 44 fields where its header has 43
// (line 2006): its values may be shifted; see kep-plot check"; one per file
// for the headings, the bytes without a line feed and the empty files, e.g.
// "KEP_DATA_050314.CSV ends in 37 bytes without a line feed (a line being
// written?); they are left out". None without notes.
QStringList noteSentences(const ReadingNotes& notes);

} // namespace kep
