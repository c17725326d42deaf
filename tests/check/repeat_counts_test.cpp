// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's notes count repeated readings as the archive check counts
// them, once per repeat, and name the copy, not the day file, as the one
// that repeats.

#include "archive/record_reader.h"
#include "archive/selection.h"
#include "check/archive_check.h"
#include "test_support/archive_text.h"
#include "test_support/files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kep {
namespace {

using test::dayLines;

const std::string header = test::headerLine();

// Each line of `lines` `times` times over, one after the other: a logger that wrote every second more than once.
std::string repeated(const std::string& lines, int times)
{
    std::string out;
    for (std::size_t begin = 0; begin < lines.size();) {
        const std::size_t end = lines.find('\n', begin) + 1;
        for (int i = 0; i < times; ++i)
            out += lines.substr(begin, end - begin);
        begin = end;
    }
    return out;
}

// 5 March 2014, a reading every 20 s: 4,320 readings.
const std::string day5 = dayLines("05/03/14", 0, 4320, 20);

struct RepeatLayout {
    const char* name;
    std::vector<std::pair<QString, std::string>> files;
    std::int64_t inFiles;      // readings whose second their file holds on an earlier line
    std::int64_t acrossFiles;  // readings whose second a file that counts before theirs holds
    QStringList repeating;     // the files whose readings repeat another's, as the notes name them
};

std::vector<RepeatLayout> layouts()
{
    const QString file = QStringLiteral("KEP_DATA_050314.CSV");
    return {
        {"a day file alone", {{file, header + day5}}, 0, 0, {}},
        {"every second twice", {{file, header + repeated(day5, 2)}}, 4320, 0, {}},
        {"a .bak copy", {{file, header + day5}, {file + ".bak", header + day5}}, 0, 4320, {file + ".bak"}},
        {"every second twice and a .bak copy",
         {{file, header + repeated(day5, 2)}, {file + ".bak", header + repeated(day5, 2)}},
         8640,
         8640,
         {file + ".bak"}},
        {"every second three times and a .bak copy",
         {{file, header + repeated(day5, 3)}, {file + ".bak", header + repeated(day5, 3)}},
         17280,
         12960,
         {file + ".bak"}},
        {"a copy whose name sorts first",
         {{"KEP_DATA_050314 (copie \u00e9t\u00e9).CSV", header + day5}, {file, header + day5}},
         0,
         4320,
         {"KEP_DATA_050314 (copie \u00e9t\u00e9).CSV"}},
        {"two copies, one of part of the day",
         {{"KEP_DATA_050314 (2).CSV", header + dayLines("05/03/14", 36000, 180, 20)},
          {file, header + day5},
          {file + ".bak", header + day5}},
         0,
         4500,
         {"KEP_DATA_050314 (2).CSV", file + ".bak"}},
        {"an hour twice in one file",
         {{file, header + dayLines("05/03/14", 0, 2160, 20) + dayLines("05/03/14", 39600, 180, 20)
                     + dayLines("05/03/14", 43200, 2160, 20)}},
         180,
         0,
         {}},
        {"the midnight reading in two day files",
         {{"KEP_DATA_040314.CSV", header + dayLines("04/03/14", 0, 4320, 20) + dayLines("05/03/14", 0, 1)},
          {file, header + day5}},
         0,
         1,
         {file}},
    };
}

TEST(RepeatCounts, TheNotesCountRepeatedReadingsAsTheCheckCountsThem)
{
    const Instant from = *instantOf({2014, 3, 4, 0, 0, 0});
    const Instant to = *instantOf({2014, 3, 6, 0, 0, 0});
    for (const RepeatLayout& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        QTemporaryDir dir;
        for (const auto& [name, bytes] : layout.files)
            test::writeFile(dir.filePath(name), QByteArray::fromStdString(bytes));
        const QStringList files = selectFiles(scanCandidates(dir.path() + "/"), from, to);
        ASSERT_EQ(files.size(), qsizetype(layout.files.size()));

        // The check's findings of each kind, by file.
        std::map<std::pair<QString, FindingKind>, std::int64_t> found;
        const ArchiveCheck check
            = checkArchive(dir.path(), TimeWindow{from, to}, 5, TextEncoding::utf8(), std::nullopt);
        for (const FileFindings& checked : check.files)
            for (const Finding& finding : checked.findings)
                ++found[{checked.file, finding.kind}];

        for (const ColumnSet columns : {ColumnSet::Warnings, ColumnSet::Both}) {
            const ReadingNotes notes
                = readArchive(dir.path() + "/", files, TextEncoding::utf8(), columns, from, to).notes;
            std::map<QString, std::int64_t> inFiles, acrossFiles;
            std::int64_t inTotal = 0, acrossTotal = 0;
            for (const RepeatNote& note : notes.repeatsInFiles) {
                EXPECT_EQ(note.earlierFile, note.laterFile);
                inFiles[note.laterFile] += note.readings;
                inTotal += note.readings;
            }
            QStringList repeating;
            for (const RepeatNote& note : notes.repeats) {
                acrossFiles[note.laterFile] += note.readings;
                acrossTotal += note.readings;
                if (!repeating.contains(note.laterFile))
                    repeating.append(note.laterFile);
            }
            EXPECT_EQ(inTotal, layout.inFiles);
            EXPECT_EQ(acrossTotal, layout.acrossFiles);
            repeating.sort();
            QStringList expected = layout.repeating;
            expected.sort();
            EXPECT_EQ(repeating, expected);
            for (const QString& name : files) {
                EXPECT_EQ(inFiles[name], (found[{name, FindingKind::RepeatedSecond}])) << name.toStdString();
                EXPECT_EQ(acrossFiles[name], (found[{name, FindingKind::RepeatedAcrossFiles}])) << name.toStdString();
            }
        }
    }
}

// The sentences say the copy's readings are in the day file, whatever sorts first.
TEST(RepeatCounts, TheNoteNamesTheCopyAndItsDayFile)
{
    QTemporaryDir dir;
    const QString copy = QStringLiteral("KEP_DATA_050314 (copie \u00e9t\u00e9).CSV");
    test::writeFile(dir.filePath(copy), QByteArray::fromStdString(header + repeated(day5, 2)));
    test::writeFile(dir.filePath("KEP_DATA_050314.CSV"), QByteArray::fromStdString(header + repeated(day5, 2)));
    const Instant from = *instantOf({2014, 3, 5, 0, 0, 0});
    const Instant to = *instantOf({2014, 3, 6, 0, 0, 0});
    const QStringList files = selectFiles(scanCandidates(dir.path() + "/"), from, to);
    ASSERT_EQ(files, (QStringList{copy, "KEP_DATA_050314.CSV"}));
    const ArchiveSeries series
        = readArchive(dir.path() + "/", files, TextEncoding::utf8(), ColumnSet::Flashes, from, to);
    EXPECT_EQ(noteSentences(series.notes).join(u'\n').toStdString(),
              QStringList({
                  "8640 readings in 2 files repeat a second their file holds on an earlier line (first at "
                  "2014-03-05 00:00:00, line 3 of " + copy + "): they are counted more than once; see kep-plot check",
                  "8640 readings of " + copy + " are also in KEP_DATA_050314.CSV (first at 2014-03-05 00:00:00, line "
                  "2 of " + copy + "): they are counted twice; see kep-plot check",
              })
                  .join(u'\n')
                  .toStdString());
}

} // namespace
} // namespace kep
