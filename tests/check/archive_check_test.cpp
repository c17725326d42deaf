// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/failure.h"
#include "check/archive_check.h"
#include "test_support/series.h"
#include "test_support/archive_text.h"
#include "test_support/files.h"
#include "test_support/man_page.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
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

using test::march2014;

// `line` with the headings `a` and `b` in each other's place.
std::string swapped(std::string line, const std::string& a, const std::string& b)
{
    line.replace(line.find(a), a.size(), "@");
    line.replace(line.find(b), b.size(), a);
    line.replace(line.find('@'), 1, b);
    return line;
}

// `lines` ended by carriage returns alone.
std::string crOnly(std::string lines)
{
    std::erase(lines, '\n');
    return lines;
}

// A finding as the table names it: file, line (0 for none), kind.
using Found = std::tuple<QString, std::int64_t, std::string>;

struct CheckCase {
    const char* name;
    std::vector<std::pair<QString, std::string>> files;
    std::vector<Found> expected;
    std::optional<TimeWindow> window = std::nullopt;
    int gapMinutes = 5;
    std::optional<Instant> now = std::nullopt;  // the local clock's; nothing: no file is being written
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
         TimeWindow{march2014(4, 9, 0), march2014(4, 11, 0)}},
        {"a window without readings",
         {{day4, header + three}},
         {{QString(), 0, "gap"}},
         TimeWindow{march2014(4, 12, 0), march2014(4, 13, 0)}},
        {"line ends of both kinds",
         {{day4, header + dataLine({.date = "04/03/14", .time = "10:00:00"}, test::usualFlash1At, "\n")
                     + reading("04/03/14", "10:00:01")}},
         {{day4, 0, "mixed-line-ends"}}},
        {"a folder at a day file's name", {{day4, ""}}, {{day4, 0, "unreadable"}}},
        {"the warning fields headed the other way round",
         {{day4, swapped(header, "Warning Level", "Warning Flag") + three}},
         {{day4, 1, "header-names"}}},
        {"a line longer than any record line",
         {{day4, header + three + std::string(5000, '=') + "\r\n"}},
         {{day4, 5, "long-line"}}},
        {"a line of binary garbage",
         {{day4, header + three + std::string("\x1b\x00\x01garbage\x7f\r\n", 13)}},
         {{day4, 5, "not-text"}}},
        {"a control byte in a data line",
         {{day4, header + three + dataLine({.date = "04/03/14", .time = "10:00:03", .level = std::string("1\0", 2)})}},
         {{day4, 5, "unreadable"}, {day4, 5, "not-text"}}},
        {"lines ended by a carriage return alone and a last line feed",
         {{day4, header + crOnly(three) + "\n"}},
         {{day4, 2, "field-count"}, {day4, 2, "unreadable"}, {day4, 2, "cr-line-ends"}}},
        {"lines ended by a carriage return alone",
         {{day4, crOnly(header + three)}},
         {{day4, 1, "unended-line"}, {day4, 1, "cr-line-ends"}}},
        {"a line cut at the end of a file no longer written",
         {{day4, header + three + reading("04/03/14", "10:00:03").substr(0, 30)}},
         {{day4, 5, "unended-line"}},
         std::nullopt,
         5,
         march2014(5, 12, 0)},
        {"a line cut at the end of today's file",
         {{day4, header + three + reading("04/03/14", "10:00:03").substr(0, 30)}},
         {},
         std::nullopt,
         5,
         march2014(4, 10, 1)},
        {"more than a line at the end of today's file",
         {{day4, header + three + std::string(4097, '7')}},
         {{day4, 5, "unended-line"}},
         std::nullopt,
         5,
         march2014(4, 10, 1)},
        {"an empty file", {{day4, ""}, {day5, header + dayLines("05/03/14", 0, 3)}}, {}},
        {"a new day's first lines",
         {{day4, "KEP-500 Thunderstorm Detector,Data Log\r\n" + header.substr(0, 50)}},
         {},
         std::nullopt,
         5,
         march2014(4, 0, 0)},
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
        const ArchiveCheck check = checkArchive(dir.path(), c.window, c.gapMinutes, TextEncoding::utf8(), c.now);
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

// The findings of lines that are no records name what is wrong with them.
TEST(ArchiveCheck, SaysWhatIsWrongWithLinesThatAreNoRecords)
{
    QTemporaryDir dir;
    test::writeFile(dir.filePath(day4),
                    QByteArray::fromStdString(swapped(header, "Warning Level", "Warning Flag") + three
                                              + std::string(5000, '=') + "\r\n" + std::string("\0\0x\x1b\r\n", 6)
                                              + "a\rb\rc\r\n" + "04/03/14,10:0"));
    const ArchiveCheck check = checkArchive(dir.path(), std::nullopt, 5, TextEncoding::utf8(), std::nullopt);
    QStringList details;
    for (const FileFindings& file : check.files)
        for (const Finding& finding : file.findings)
            details.append(QString::number(finding.line) + " " + QString::fromLatin1(kindName(finding.kind)) + " "
                           + finding.detail);
    EXPECT_EQ(details.join(u'\n').toStdString(),
              QStringList({
                  "1 header-names the field where the warning level is read is headed \"Warning Flag\"; the field "
                  "where the warning flag is read is headed \"Warning Level\": the readings take the fields by "
                  "their place",
                  "6 not-text 3 control bytes (the first 0x00 at byte 1): the line is not text",
                  "5 long-line 5001 bytes long where no record line is longer than 4096",
                  "8 unended-line 13 bytes without a line feed at the end of the file (a line being written?): the "
                  "reader leaves them out",
                  "7 cr-line-ends 2 carriage returns without a line feed after them: lines ended by a carriage "
                  "return alone are no lines to the reader",
              })
                  .join(u'\n')
                  .toStdString());
}

// A control byte or a carriage return inside a line is found wherever it
// stands in a line of any length, and a carriage return ending a line is none.
TEST(ArchiveCheck, FindsControlBytesAndCarriageReturnsAnywhereInALine)
{
    std::string day = header + three;
    std::vector<Found> expected;
    std::int64_t line = 5;
    for (std::size_t length = 1; length <= 70; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const char odd : {'\x01', '\x7f', '\r'}) {
                std::string text(length, 'x');
                text[at] = odd;
                day += text + "\r\n";
                // A carriage return before the line's own is inside it.
                expected.emplace_back(day4, line++, odd == '\r' ? "cr-line-ends" : "not-text");
            }
        }
        day += std::string(length, 'x') + "\t\r\n";
        ++line;
    }
    QTemporaryDir dir;
    test::writeFile(dir.filePath(day4), QByteArray::fromStdString(day));
    std::vector<Found> actual = found(checkArchive(dir.path(), std::nullopt, 5, TextEncoding::utf8(), std::nullopt));
    std::sort(actual.begin(), actual.end(),
              [](const Found& a, const Found& b) { return std::get<1>(a) < std::get<1>(b); });
    EXPECT_EQ(actual, expected);
}

// kep-plot(1) lists every kind of finding under CHECK, Findings, in the order
// the check lists them, and no other.
TEST(ArchiveCheck, TheManualListsEveryKindInItsOrder)
{
    QStringList kinds;
    for (const FindingKind kind : findingKinds)
        kinds.append(QString::fromLatin1(kindName(kind)));

    const QString manual = test::manPageWords(QStringLiteral(KEP_PLOT_MAN_PAGE));
    const qsizetype findings = manual.indexOf(".SS Findings\n");
    ASSERT_GE(findings, 0) << "kep-plot(1) has no Findings under CHECK";
    static const QRegularExpression nextHeading(QStringLiteral("^\\.S[HS] "), QRegularExpression::MultilineOption);
    const qsizetype end = manual.indexOf(nextHeading, findings + 1);
    const QString list = manual.mid(findings, end < 0 ? -1 : end - findings);
    // Each kind is the tag of a .TP paragraph.
    static const QRegularExpression tag(QStringLiteral("^\\.TP\n\\.B ([a-z-]+)$"), QRegularExpression::MultilineOption);
    QStringList listed;
    for (const QRegularExpressionMatch& match : tag.globalMatch(list))
        listed.append(match.captured(1));
    EXPECT_EQ(listed.join(' ').toStdString(), kinds.join(' ').toStdString());
}

TEST(ArchiveCheck, AFolderThatCannotBeListedIsAFailure)
{
    QTemporaryDir dir;
    EXPECT_THROW(checkArchive(dir.filePath("missing"), std::nullopt, 5, TextEncoding::utf8(), std::nullopt), Failure);
}

} // namespace
} // namespace kep
