// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/failure.h"
#include "check/archive_check.h"
#include "test_support/archive_text.h"
#include "test_support/files.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kep {
namespace {

using test::dataLine;
using test::dayLines;
using test::Reading;

const std::string header = test::headerLine();  // 37 fields, "Flash1 Distance" at 20: the level at 14

std::string reading(const char* date, const char* time)
{
    return dataLine({.date = date, .time = time});
}

// Readings at 10:00:00, 10:00:01 and 10:00:02 on 4 March 2014: lines 2 to 4 after the header.
const std::string three = dayLines("04/03/14", 36000, 3);

// The last field of a line dropped.
std::string shortened(const std::string& line)
{
    return line.substr(0, line.rfind(',')) + "\r\n";
}

Instant at(int day, int hour, int minute)
{
    return *instantOf({2014, 3, day, hour, minute, 0});
}

// A finding as the table names it: file, line (0 for none), kind.
using Found = std::tuple<QString, std::int64_t, std::string>;

struct CheckCase {
    const char* name;
    std::vector<std::pair<QString, std::string>> files;
    std::vector<Found> expected;
    std::optional<TimeWindow> window = std::nullopt;
    int gapMinutes = 5;
};

const QString day4 = QStringLiteral("KEP_DATA_040314.CSV");
const QString day5 = QStringLiteral("KEP_DATA_050314.CSV");

std::vector<CheckCase> checkCases()
{
    Reading flagged{.date = "04/03/14", .time = "10:00:03", .level = "4", .flag = "-1"};
    flagged.distance = {"-5", "800", "0", "0"};
    flagged.direction = {"10", "361", "-1", "0"};  // the third slot holds no flash: its direction is not looked at
    Reading unreadable{.date = "04/03/14", .time = "10:00:03", .level = "x"};
    unreadable.distance[1] = "";
    return {
        {"a clean day", {{day4, header + three}}, {}},
        {"no header line", {{day4, three}}, {{day4, 0, "no-header"}}},
        {"a header without \"Flash1 Distance\"",
         {{day4, test::headerLine().replace(test::headerLine().find("Flash1 Distance"), 15, "Flash1 Dist") + three}},
         {{day4, 0, "no-header"}}},
        {"a line with a field too many",
         {{day4, header + three + test::withExtraField(reading("04/03/14", "10:00:03"), 35)}},
         {{day4, 5, "field-count"}}},
        {"a line with a field too few",
         {{day4, header + three + shortened(reading("04/03/14", "10:00:03"))}},
         {{day4, 5, "field-count"}, {day4, 5, "unreadable"}}},
        {"fields that are no numbers",
         {{day4, header + three + dataLine(unreadable) + reading("04/03/14", "10:00:04")}},
         {{day4, 5, "unreadable"}}},
        {"a date that does not exist",
         {{day4, header + three + reading("31/02/14", "10:00:03")}},
         {{day4, 5, "unreadable"}}},
        {"a line that is not UTF-8", {{day4, "caf\xe9\r\n" + header + three}}, {{day4, 1, "unreadable"}}},
        {"a reading out of order",
         {{day4, header + three + reading("04/03/14", "09:59:00") + reading("04/03/14", "10:00:03")}},
         {{day4, 5, "out-of-order"}}},
        {"a second twice in a file",
         {{day4, header + three + reading("04/03/14", "10:00:02") + reading("04/03/14", "10:00:03")}},
         {{day4, 5, "repeated-second"}}},
        {"a backup copy",
         {{day4, header + three}, {day4 + ".bak", header + three}},
         {{day4 + ".bak", 2, "repeated-across-files"},
          {day4 + ".bak", 3, "repeated-across-files"},
          {day4 + ".bak", 4, "repeated-across-files"}}},
        {"days that meet at midnight",
         {{day4, header + dayLines("04/03/14", 86340, 60)}, {day5, header + dayLines("05/03/14", 0, 60)}},
         {}},
        {"the midnight reading in both days",
         {{day4, header + dayLines("04/03/14", 86340, 60) + reading("05/03/14", "00:00:00")},
          {day5, header + dayLines("05/03/14", 0, 60)}},
         {{day5, 2, "repeated-across-files"}}},
        {"a file named after another day",
         {{day5, header + three}},
         {{day5, 2, "wrong-day"}, {day5, 3, "wrong-day"}, {day5, 4, "wrong-day"}}},
        {"readings a few minutes beyond the day",
         {{day4, header + reading("03/03/14", "23:55:00") + dayLines("03/03/14", 86101, 299)
                     + dayLines("04/03/14", 0, 1440, 60) + dayLines("05/03/14", 0, 10, 60)}},
         {}},
        {"values no detector logs",
         {{day4, header + three + dataLine(flagged)}},
         {{day4, 5, "implausible"}}},
        {"a gap", {{day4, header + three + reading("04/03/14", "10:05:03")}}, {{day4, 5, "gap"}}},
        {"no gap of that length", {{day4, header + three + reading("04/03/14", "10:05:03")}}, {}, std::nullopt, 6},
        {"gaps at the window's ends",
         {{day4, header + three}},
         {{day4, 2, "gap"}, {day4, 0, "gap"}},
         TimeWindow{at(4, 9, 0), at(4, 11, 0)}},
        {"a window without readings",
         {{day4, header + three}},
         {{QString(), 0, "gap"}},
         TimeWindow{at(4, 12, 0), at(4, 13, 0)}},
        {"line ends of both kinds",
         {{day4, header + dataLine({.date = "04/03/14", .time = "10:00:00"}, test::usualFlash1At, "\n")
                     + reading("04/03/14", "10:00:01")}},
         {{day4, 0, "mixed-line-ends"}}},
        {"a folder at a day file's name", {{day4, ""}}, {{day4, 0, "unreadable"}}},
    };
}

std::vector<Found> found(const ArchiveCheck& check)
{
    std::vector<Found> all;
    for (const FileFindings& file : check.files)
        for (const Finding& finding : file.findings)
            all.emplace_back(file.file, finding.line, std::string(kindName(finding.kind)));
    return all;
}

std::string shown(const std::vector<Found>& findings)
{
    std::string text;
    for (const auto& [file, line, kind] : findings)
        text += "\n  " + file.toStdString() + " line " + std::to_string(line) + " " + kind;
    return text.empty() ? " none" : text;
}

TEST(ArchiveCheck, FindsEachKindOfFaultWithItsLineAndNothingElse)
{
    for (const CheckCase& c : checkCases()) {
        QTemporaryDir dir;
        for (const auto& [name, bytes] : c.files) {
            if (c.name == std::string("a folder at a day file's name"))
                ASSERT_TRUE(QDir(dir.path()).mkdir(name));
            else
                test::writeFile(dir.filePath(name), QByteArray::fromStdString(bytes));
        }
        const ArchiveCheck check = checkArchive(dir.path(), c.window, c.gapMinutes, TextEncoding::utf8(), std::nullopt);
        const std::vector<Found> actual = found(check);
        EXPECT_EQ(actual, c.expected) << c.name << "\nfound:" << shown(actual) << "\nexpected:" << shown(c.expected);
    }
}

TEST(ArchiveCheck, SaysWhatItFound)
{
    QTemporaryDir dir;
    Reading flagged{.date = "04/03/14", .time = "10:00:03", .level = "4", .flag = "-1"};
    flagged.distance = {"-5", "800", "0", "0"};
    flagged.direction = {"10", "361", "-1", "0"};
    Reading unreadable{.date = "04/03/14", .time = "10:00:04", .level = "x"};
    unreadable.distance[1] = "";
    test::writeFile(dir.filePath(day4),
                    QByteArray::fromStdString(header + three + dataLine(flagged) + dataLine(unreadable)
                                              + test::withExtraField(reading("04/03/14", "10:00:01"), 35)
                                              + reading("04/03/14", "10:30:00")));
    test::writeFile(dir.filePath(day4 + ".bak"), QByteArray::fromStdString(header + three));
    const ArchiveCheck check = checkArchive(dir.path(), std::nullopt, 5, TextEncoding::utf8(), std::nullopt);
    ASSERT_EQ(check.files.size(), 2u);
    QStringList details;
    for (const FileFindings& file : check.files)
        for (const Finding& finding : file.findings)
            details.append(file.file + " " + QString::number(finding.line) + " " + finding.detail);
    EXPECT_EQ(details.join(u'\n').toStdString(),
              QStringList({
                  "KEP_DATA_040314.CSV 7 38 fields where its header (line 1) has 37: values may be shifted",
                  "KEP_DATA_040314.CSV 6 the warning level (field 15) is not a number: \"x\"; the flash 2 "
                  "distance (field 26) is not a number: \"\"",
                  "KEP_DATA_040314.CSV 7 2014-03-04 10:00:01 comes after 2014-03-04 10:00:04 (line 6)",
                  "KEP_DATA_040314.CSV 7 2014-03-04 10:00:01 stands on line 3 too",
                  "KEP_DATA_040314.CSV 5 warning level 4 (field 15) is not 0 to 3; warning flag -1 (field 16) is "
                  "negative; flash 1 distance -5 (field 21) is negative; flash 2 direction 361 (field 27) is not 0 "
                  "to 360",
                  "KEP_DATA_040314.CSV 8 no reading from 2014-03-04 10:00:04 to 2014-03-04 10:30:00 (1796 s)",
                  "KEP_DATA_040314.CSV.bak 2 2014-03-04 10:00:00 stands in KEP_DATA_040314.CSV too (line 2)",
                  "KEP_DATA_040314.CSV.bak 3 2014-03-04 10:00:01 stands in KEP_DATA_040314.CSV too (line 3)",
                  "KEP_DATA_040314.CSV.bak 4 2014-03-04 10:00:02 stands in KEP_DATA_040314.CSV too (line 4)",
              })
                  .join(u'\n')
                  .toStdString());
    EXPECT_EQ(check.files[0].fieldCounts.lines, 1);
    EXPECT_EQ(check.findingCount(), 9);
}

TEST(ArchiveCheck, AFolderThatCannotBeListedIsAFailure)
{
    QTemporaryDir dir;
    EXPECT_THROW(checkArchive(dir.filePath("missing"), std::nullopt, 5, TextEncoding::utf8(), std::nullopt), Failure);
}

} // namespace
} // namespace kep
