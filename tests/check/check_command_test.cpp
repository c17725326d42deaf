// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/check_command.h"
#include "test_support/series.h"
#include "test_support/archive_text.h"
#include "test_support/files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kep {
namespace {

const std::string header = test::headerLine();

std::string reading(const char* date, const char* time, const char* level = "0")
{
    return test::dataLine({.date = date, .time = time, .level = level});
}

using test::march2014;

struct CommandCase {
    const char* name;
    std::vector<std::pair<QString, std::string>> files;
    std::optional<TimeWindow> window;
    int gapMinutes;
    int status;
    std::string out;
    std::string err;  // "" for none
};

// Three files with ten findings between them.
const std::vector<std::pair<QString, std::string>> faulty{
    {"KEP_DATA_040314.CSV",
     header + reading("04/03/14", "10:00:00") + reading("04/03/14", "10:00:01", "7")
         + reading("04/03/14", "10:00:02", "8") + reading("04/03/14", "10:00:03", "9")
         + reading("04/03/14", "10:00:04", "-1") + reading("04/03/14", "10:09:00")},
    {"KEP_DATA_050314.CSV", header + reading("05/03/14", "00:00:00") + reading("04/03/14", "10:09:00")},
    {"KEP_DATA_060314.CSV", header + reading("06/03/14", "00:00:00")},
};

std::vector<CommandCase> commandCases()
{
    return {
        {"a clean folder", {{"KEP_DATA_040314.CSV", header + reading("04/03/14", "10:00:00")}}, std::nullopt, 5, 0,
         "total: no findings in 1 file checked\n", ""},
        {"findings",
         faulty,
         std::nullopt,
         5,
         1,
         "KEP_DATA_040314.CSV: implausible: 4 (lines 3, 4, 5 ...): first: warning level 7 (field 15) is not 0 to 3\n"
         "KEP_DATA_040314.CSV: gap: 1 (line 7): no reading from 2014-03-04 10:00:04 to 2014-03-04 10:09:00 (536 s)\n"
         "KEP_DATA_050314.CSV: out-of-order: 1 (line 3): 2014-03-04 10:09:00 comes after 2014-03-05 00:00:00 (line 2)\n"
         "KEP_DATA_050314.CSV: repeated-across-files: 1 (line 3): 2014-03-04 10:09:00 stands in KEP_DATA_040314.CSV "
         "too (line 7)\n"
         "KEP_DATA_050314.CSV: wrong-day: 1 (line 3): dated 2014-03-04 10:09:00 outside the file's day 2014-03-05\n"
         "KEP_DATA_050314.CSV: gap: 1 (line 2): no reading from 2014-03-04 10:09:00 to 2014-03-05 00:00:00 (49860 s)\n"
         "KEP_DATA_060314.CSV: gap: 1 (line 2): no reading from 2014-03-05 00:00:00 to 2014-03-06 00:00:00 (86400 s)\n"
         "total: 10 findings in 3 of 3 files checked\n",
         ""},
        {"a window", faulty, TimeWindow{march2014(4, 10, 0), march2014(4, 10, 10)}, 5, 1,
         "KEP_DATA_040314.CSV: implausible: 4 (lines 3, 4, 5 ...): first: warning level 7 (field 15) is not 0 to 3\n"
         "KEP_DATA_040314.CSV: gap: 1 (line 7): no reading from 2014-03-04 10:00:04 to 2014-03-04 10:09:00 (536 s)\n"
         "total: 5 findings in 1 of 1 file checked\n",
         ""},
        {"a window of another day", faulty, TimeWindow{march2014(8, 10, 0), march2014(8, 11, 0)}, 5, 1,
         "Requested dates not found in this folder\n"
         "the window: gap: 1 (the window's end): no reading from 2014-03-08 10:00:00 to 2014-03-08 11:00:00 (3600 s)\n"
         "total: 1 finding in 0 of 0 files checked\n",
         ""},
        {"an empty folder", {}, std::nullopt, 5, 0,
         "No KEP data CSV files in this folder\ntotal: no findings in 0 files checked\n", ""},
        {"a gap length of 0", faulty, std::nullopt, 0, 64, "",
         "kep-plot check: --gap-minutes wants a whole number from 1 to 1440\nTry 'kep-plot --help'."},
        {"a window that ends at its start", faulty, TimeWindow{march2014(4, 10, 0), march2014(4, 10, 0)}, 5, 64, "",
         "kep-plot check: the window must end after its start\nTry 'kep-plot --help'."},
        {"a folder whose only file is empty", {{"KEP_DATA_050314.CSV", ""}}, std::nullopt, 5, 0,
         "total: no findings in 1 file checked\n", ""},
        {"a window whose only file is a new day's",
         {{"KEP_DATA_050314.CSV", "KEP-500 Thunderstorm Detector,Data Log\r\n"}},
         TimeWindow{march2014(5, 0, 0), march2014(5, 1, 0)},
         5,
         1,
         "Requested dates not found in this folder\n"
         "the window: gap: 1 (the window's end): no reading from 2014-03-05 00:00:00 to 2014-03-05 01:00:00 (3600 s)\n"
         "total: 1 finding in 0 of 1 file checked\n",
         ""},
    };
}

TEST(CheckCommand, PrintsASummaryAndEndsWithItsStatus)
{
    for (const CommandCase& c : commandCases()) {
        QTemporaryDir dir;
        for (const auto& [name, bytes] : c.files)
            test::writeFile(dir.filePath(name), QByteArray::fromStdString(bytes));
        std::ostringstream out, err;
        EXPECT_EQ(runCheckCommand(dir.path(), c.window, c.gapMinutes, std::nullopt, std::nullopt, out, err), c.status)
            << c.name;
        std::string expected = c.out;
        EXPECT_EQ(out.str().substr(0, expected.size()), expected) << c.name << ":\n" << out.str();
        EXPECT_EQ(err.str(), c.err.empty() ? "" : c.err + "\n") << c.name;
    }
}

TEST(CheckCommand, WritesEveryFindingForPrograms)
{
    QTemporaryDir dir;
    for (const auto& [name, bytes] : faulty)
        test::writeFile(dir.filePath(name), QByteArray::fromStdString(bytes));
    std::ostringstream out, err;
    const QString csv = dir.filePath("findings.csv");
    ASSERT_EQ(runCheckCommand(dir.path(), std::nullopt, 5, csv, std::nullopt, out, err), 1);
    EXPECT_TRUE(out.str().ends_with("total: 10 findings in 3 of 3 files checked\n")) << out.str();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(),
              "file,line,kind,detail\r\n"
              "KEP_DATA_040314.CSV,3,implausible,warning level 7 (field 15) is not 0 to 3\r\n"
              "KEP_DATA_040314.CSV,4,implausible,warning level 8 (field 15) is not 0 to 3\r\n"
              "KEP_DATA_040314.CSV,5,implausible,warning level 9 (field 15) is not 0 to 3\r\n"
              "KEP_DATA_040314.CSV,6,implausible,warning level -1 (field 15) is not 0 to 3\r\n"
              "KEP_DATA_040314.CSV,7,gap,no reading from 2014-03-04 10:00:04 to 2014-03-04 10:09:00 (536 s)\r\n"
              "KEP_DATA_050314.CSV,3,out-of-order,2014-03-04 10:09:00 comes after 2014-03-05 00:00:00 (line 2)\r\n"
              "KEP_DATA_050314.CSV,3,repeated-across-files,2014-03-04 10:09:00 stands in KEP_DATA_040314.CSV too "
              "(line 7)\r\n"
              "KEP_DATA_050314.CSV,3,wrong-day,dated 2014-03-04 10:09:00 outside the file's day 2014-03-05\r\n"
              "KEP_DATA_050314.CSV,2,gap,no reading from 2014-03-04 10:09:00 to 2014-03-05 00:00:00 (49860 s)\r\n"
              "KEP_DATA_060314.CSV,2,gap,no reading from 2014-03-05 00:00:00 to 2014-03-06 00:00:00 (86400 s)\r\n");
}

TEST(CheckCommand, AFolderOrAFileThatCannotBeUsedEndsWithTwo)
{
    QTemporaryDir dir;
    std::ostringstream out, err;
    EXPECT_EQ(runCheckCommand(dir.filePath("missing"), std::nullopt, 5, std::nullopt, std::nullopt, out, err), 2);
    EXPECT_TRUE(err.str().starts_with("kep-plot check: Cannot list the archive folder")) << err.str();

    test::writeFile(dir.filePath("KEP_DATA_040314.CSV"), QByteArray::fromStdString(header));
    std::ostringstream out2, err2;
    const QString unwritable = dir.filePath("missing/findings.csv");
    EXPECT_EQ(runCheckCommand(dir.path(), std::nullopt, 5, unwritable, std::nullopt, out2, err2), 2);
    EXPECT_TRUE(err2.str().starts_with("kep-plot check: ")) << err2.str();
    EXPECT_NE(err2.str().find("missing"), std::string::npos) << err2.str();
}

} // namespace
} // namespace kep
