// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/failure.h"
#include "archive/selection.h"
#include "test_support/files.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kep {
namespace {

Instant at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return *instantOf({year, month, day, hour, minute, 0});
}

TEST(Selection, CandidatesNeedBothMarkersCaseSensitively)
{
    const QString storm = QStringLiteral("\U0001F329 KEP_DATA_050314.CSV");
    const Candidates found =
        candidatesFromNames({"KEP_DATA_050314.csv", "KEP_DATA_050314.CSV", "kep_data_060314.CSV", "notes.txt",
                             "old KEP_DATA_070314.CSV", "KEP_DATA_050314.CSV.bak", storm});
    EXPECT_EQ(found.CSVfiles,
              QStringList({"KEP_DATA_050314.CSV", "KEP_DATA_050314.CSV.bak", "old KEP_DATA_070314.CSV", storm}));
    // Characters 14-15, 12-13, 10-11, as Python's name[13:15] + name[11:13] + name[9:11] reads them:
    // the emoji is one character.
    EXPECT_EQ(found.keyTexts, QStringList({"140305", "140305", "07A_AT", "0305A_"}));
}

TEST(Selection, ListsAsTheWindowsDesktopDoes)
{
    // Upper-cased, 'A' sorts before '_', although 'a' sorts after it byte-wise.
    const Candidates found = candidatesFromNames(
        {"KEP_DATA_050314.CSV_", "KEP_DATA_050314.CSVa", "KEP_DATA_010414.CSV", "KEP_DATA_300314.CSV"});
    EXPECT_EQ(found.CSVfiles, QStringList({"KEP_DATA_010414.CSV", "KEP_DATA_050314.CSVa", "KEP_DATA_050314.CSV_",
                                           "KEP_DATA_300314.CSV"}));
}

struct SelectRow {
    const char* name;
    QStringList listed;  // names of the folder, in the order the desktop lists them
    Instant t_start;
    Instant t_end;
    QStringList expected;
};

TEST(Selection, SelectsTheWindowsFiles)
{
    const SelectRow rows[] = {
        {"earlier file added in front",
         {"KEP_DATA_040314.CSV", "KEP_DATA_050314.CSV", "KEP_DATA_060314.CSV"},
         at(2014, 3, 5, 10),
         at(2014, 3, 5, 12),
         {"KEP_DATA_040314.CSV", "KEP_DATA_050314.CSV"}},
        {"no earlier file on the 1st",
         {"KEP_DATA_010314.CSV", "KEP_DATA_010414.CSV", "KEP_DATA_020414.CSV"},
         at(2014, 4, 1, 10),
         at(2014, 4, 1, 12),
         {"KEP_DATA_010414.CSV"}},
        {"earlier file on the 2nd",
         {"KEP_DATA_010314.CSV", "KEP_DATA_010414.CSV", "KEP_DATA_020414.CSV"},
         at(2014, 4, 2, 10),
         at(2014, 4, 2, 12),
         {"KEP_DATA_010414.CSV", "KEP_DATA_020414.CSV"}},
        {"earlier in the listing whatever its date",
         {"KEP_DATA_040414.CSV", "KEP_DATA_050314.CSV"},
         at(2014, 3, 5, 10),
         at(2014, 3, 5, 12),
         {"KEP_DATA_040414.CSV", "KEP_DATA_050314.CSV"}},
        {"listing order, first index 0",
         {"KEP_DATA_010414.CSV", "KEP_DATA_020414.CSV", "KEP_DATA_290314.CSV", "KEP_DATA_300314.CSV",
          "KEP_DATA_310314.CSV"},
         at(2014, 3, 30, 10),
         at(2014, 4, 2, 12),
         {"KEP_DATA_010414.CSV", "KEP_DATA_020414.CSV", "KEP_DATA_300314.CSV", "KEP_DATA_310314.CSV"}},
        {"a copy is read twice",
         {"KEP_DATA_050314.CSV", "KEP_DATA_050314.CSV.bak"},
         at(2014, 3, 5, 0),
         at(2014, 3, 5, 12),
         {"KEP_DATA_050314.CSV", "KEP_DATA_050314.CSV.bak"}},
        {"century turn selects nothing",
         {"KEP_DATA_010100.CSV", "KEP_DATA_311299.CSV"},
         at(1999, 12, 31, 0),
         at(2000, 1, 1, 0),
         {}},
        {"end day inclusive, hours ignored",
         {"KEP_DATA_050314.CSV", "KEP_DATA_060314.CSV", "KEP_DATA_070314.CSV"},
         at(2014, 3, 6, 23, 59),
         at(2014, 3, 7, 0, 1),
         {"KEP_DATA_050314.CSV", "KEP_DATA_060314.CSV", "KEP_DATA_070314.CSV"}},
        {"nothing in range", {"KEP_DATA_050314.CSV"}, at(2015, 3, 5, 10), at(2015, 3, 5, 12), {}},
        {"an emoji before the date is one character",
         {QStringLiteral("KEP_DATA\U0001F329050314 KEP_DATA_.CSV")}, at(2014, 3, 5, 10), at(2014, 3, 5, 12),
         {QStringLiteral("KEP_DATA\U0001F329050314 KEP_DATA_.CSV")}},
    };
    for (const SelectRow& row : rows)
        EXPECT_EQ(selectFiles(candidatesFromNames(row.listed), row.t_start, row.t_end), row.expected) << row.name;
}

TEST(Selection, KeyThatIsNoNumberFailsWhenSelecting)
{
    const Candidates candidates = candidatesFromNames({"KEP_DATA_050314.CSV", "old KEP_DATA_050314.CSV"});
    try {
        selectFiles(candidates, at(2014, 3, 5, 10), at(2014, 3, 5, 12));
        FAIL() << "no error";
    } catch (const Failure& error) {
        EXPECT_NE(std::string(error.what()).find("old KEP_DATA_050314.CSV"), std::string::npos) << error.what();
    }
}

TEST(Selection, ScansEveryEntryOfAFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"KEP_DATA_060314.CSV", "KEP_DATA_040314.CSV", "KEP_DATA_050314.csv", "readme.txt"})
        test::writeFile(dir.filePath(name), {});
    ASSERT_TRUE(QDir(dir.path()).mkdir("KEP_DATA_070314.CSV"));  // a folder is listed like a file
    const Candidates found = scanCandidates(dir.path() + "/");
    EXPECT_EQ(found.CSVfiles, QStringList({"KEP_DATA_040314.CSV", "KEP_DATA_060314.CSV", "KEP_DATA_070314.CSV"}));

    QTemporaryDir empty;
    EXPECT_TRUE(scanCandidates(empty.path() + "/").CSVfiles.isEmpty());
    EXPECT_THROW(scanCandidates(dir.path() + "/missing/"), Failure);
}

} // namespace
} // namespace kep
