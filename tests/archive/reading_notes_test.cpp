// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/record_reader.h"
#include "test_support/archive_text.h"
#include "test_support/files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kep {
namespace {

using test::dayLines;
using test::withExtraField;

const std::string header = test::headerLine();  // 37 fields, "Flash1 Distance" at 20

// Data lines of `lines` with one more field after field 5 in the lines at the
// given indexes (counted from 0): their level, flag and flash fields shift.
std::string shifted(const std::string& lines, const std::vector<int>& at, int extra = 1)
{
    std::string out;
    std::size_t begin = 0;
    for (int index = 0; begin < lines.size(); ++index) {
        const std::size_t end = lines.find('\n', begin) + 1;
        std::string line = lines.substr(begin, end - begin);
        if (std::find(at.begin(), at.end(), index) != at.end())
            for (int e = 0; e < extra; ++e)
                line = withExtraField(line, 5);
        out += line;
        begin = end;
    }
    return out;
}

const Instant dayStart = *instantOf({2014, 3, 4, 0, 0, 0});
const Instant nextDay = *instantOf({2014, 3, 5, 0, 0, 0});
const Instant dayAfter = *instantOf({2014, 3, 6, 0, 0, 0});

// 100 readings a second apart from 10:00:00 on 4 March: lines 2 to 101.
const std::string morning = dayLines("04/03/14", 36000, 100);

struct NoteCase {
    const char* name;
    std::vector<std::pair<QString, std::string>> files;  // in reading order
    Instant from;
    Instant to;
    std::int64_t readings;  // of the window: every one, notes or not
    QStringList notes;
};

std::vector<NoteCase> noteCases()
{
    return {
        {"a clean day", {{"KEP_DATA_040314.CSV", header + morning}}, dayStart, nextDay, 100, {}},
        {"one shifted line",
         {{"KEP_DATA_040314.CSV", header + shifted(morning, {50})}},
         dayStart,
         nextDay,
         100,
         {"1 data line in KEP_DATA_040314.CSV has 38 fields where its header has 37 (line 52): its values may be "
          "shifted; see kep-plot check"}},
        {"lines one and two fields long",
         {{"KEP_DATA_040314.CSV", header + shifted(shifted(morning, {10, 20}), {20, 70})}},
         dayStart,
         nextDay,
         100,
         {"3 data lines in KEP_DATA_040314.CSV have 38 or 39 fields where its header has 37 (first at line 12): "
          "their values may be shifted; see kep-plot check"}},
        {"shifted lines in two files",
         {{"KEP_DATA_040314.CSV", header + shifted(morning, {10})},
          {"KEP_DATA_050314.CSV", header + shifted(dayLines("05/03/14", 0, 100), {0, 99})}},
         dayStart,
         dayAfter,
         200,
         {"3 data lines in 2 files have other field counts than their headers (first at line 12 of "
          "KEP_DATA_040314.CSV: 38 fields where its header has 37): their values may be shifted; see kep-plot "
          "check"}},
        {"a shifted line outside the window",
         {{"KEP_DATA_040314.CSV", header + shifted(morning, {99})}},
         dayStart,
         *instantOf({2014, 3, 4, 10, 1, 0}),
         61,
         {}},
        {"a backup copy",
         {{"KEP_DATA_040314.CSV", header + morning}, {"KEP_DATA_040314.CSV.bak", header + morning}},
         dayStart,
         nextDay,
         200,
         {"100 readings of KEP_DATA_040314.CSV.bak are also in KEP_DATA_040314.CSV (first at 2014-03-04 10:00:00, "
          "line 2 of KEP_DATA_040314.CSV.bak): they are counted twice; see kep-plot check"}},
        {"one reading copied",
         {{"KEP_DATA_040314.CSV", header + morning}, {"KEP_DATA_040314.CSV.bak", "x\n" + header + dayLines("04/03/14", 36099, 1)}},
         dayStart,
         nextDay,
         101,
         {"1 reading of KEP_DATA_040314.CSV.bak is also in KEP_DATA_040314.CSV (2014-03-04 10:01:39, line 3 of "
          "KEP_DATA_040314.CSV.bak): it is counted twice; see kep-plot check"}},
        {"a copy at another step",
         {{"KEP_DATA_040314.CSV", header + dayLines("04/03/14", 36000, 600)},
          {"KEP_DATA_040314.CSV.bak", header + dayLines("04/03/14", 36003, 100, 7)}},
         dayStart,
         nextDay,
         700,
         {"86 readings of KEP_DATA_040314.CSV.bak are also in KEP_DATA_040314.CSV (first at 2014-03-04 10:00:03, "
          "line 2 of KEP_DATA_040314.CSV.bak): they are counted twice; see kep-plot check"}},
        {"three copies",
         {{"KEP_DATA_040314 (2).CSV", header + morning},
          {"KEP_DATA_040314.CSV", header + morning},
          {"KEP_DATA_040314.CSV.bak", header + morning}},
         dayStart,
         nextDay,
         300,
         {"200 readings stand in more than one file (2 pairs of files; first at 2014-03-04 10:00:00, line 2 of "
          "KEP_DATA_040314 (2).CSV, also in KEP_DATA_040314.CSV): they are counted more than once; see kep-plot "
          "check"}},
        {"days that meet at midnight",
         {{"KEP_DATA_040314.CSV", header + dayLines("04/03/14", 86300, 100)},
          {"KEP_DATA_050314.CSV", header + dayLines("05/03/14", 0, 100)}},
         dayStart,
         dayAfter,
         200,
         {}},
        {"the midnight reading in both days",
         {{"KEP_DATA_040314.CSV", header + dayLines("04/03/14", 86300, 100) + dayLines("05/03/14", 0, 1)},
          {"KEP_DATA_050314.CSV", header + dayLines("05/03/14", 0, 100)}},
         dayStart,
         dayAfter,
         201,
         {"1 reading of KEP_DATA_050314.CSV is also in KEP_DATA_040314.CSV (2014-03-05 00:00:00, line 2 of "
          "KEP_DATA_050314.CSV): it is counted twice; see kep-plot check"}},
        {"a copy outside the window",
         {{"KEP_DATA_040314.CSV", header + morning}, {"KEP_DATA_040314.CSV.bak", header + morning}},
         *instantOf({2014, 3, 4, 12, 0, 0}),
         nextDay,
         0,
         {}},
        {"a shifted line in a copy",
         {{"KEP_DATA_040314.CSV", header + shifted(morning, {3})},
          {"KEP_DATA_040314.CSV.bak", header + shifted(morning, {3})}},
         dayStart,
         nextDay,
         200,
         {"2 data lines in 2 files have other field counts than their headers (first at line 5 of "
          "KEP_DATA_040314.CSV: 38 fields where its header has 37): their values may be shifted; see kep-plot "
          "check",
          "100 readings of KEP_DATA_040314.CSV.bak are also in KEP_DATA_040314.CSV (first at 2014-03-04 10:00:00, "
          "line 2 of KEP_DATA_040314.CSV.bak): they are counted twice; see kep-plot check"}},
    };
}

TEST(ReadingNotes, TellShiftedLinesAndRepeatedReadingsOfTheWindow)
{
    for (const NoteCase& c : noteCases()) {
        QTemporaryDir dir;
        QStringList names;
        for (const auto& [name, bytes] : c.files) {
            test::writeFile(dir.filePath(name), QByteArray::fromStdString(bytes));
            names.append(name);
        }
        for (const ColumnSet columns : {ColumnSet::Warnings, ColumnSet::Flashes, ColumnSet::Both}) {
            const ArchiveSeries series
                = readArchive(dir.path() + "/", names, TextEncoding::utf8(), columns, c.from, c.to);
            EXPECT_EQ(noteSentences(series.notes).join(u'\n').toStdString(), c.notes.join(u'\n').toStdString())
                << c.name;
            EXPECT_EQ(series.readingCount, c.readings) << c.name;
        }
    }
}

// The notes only tell: the readings are those of the files as they stand,
// a shifted line read at the layout's places and a copy read twice.
TEST(ReadingNotes, LeaveTheReadingsAsTheyStand)
{
    QTemporaryDir dir;
    const std::string day = header + shifted(morning, {50});
    test::writeFile(dir.filePath("KEP_DATA_040314.CSV"), QByteArray::fromStdString(day));
    test::writeFile(dir.filePath("KEP_DATA_040314.CSV.bak"), QByteArray::fromStdString(day));
    const auto read = [&](const QStringList& names) {
        return readArchive(dir.path() + "/", names, TextEncoding::utf8(), ColumnSet::Flashes, dayStart, nextDay);
    };
    const ArchiveSeries one = read({"KEP_DATA_040314.CSV"});
    const ArchiveSeries both = read({"KEP_DATA_040314.CSV", "KEP_DATA_040314.CSV.bak"});
    ASSERT_EQ(one.size(), 100u);
    // Field 20 of the shifted line holds what stood in field 19, a field the reader never takes.
    EXPECT_EQ(one.distance[50], 7);
    EXPECT_EQ(one.distance[49], 1200);

    std::vector<Instant> twice = one.datelist;
    twice.insert(twice.end(), one.datelist.begin(), one.datelist.end());
    EXPECT_EQ(both.datelist, twice);
    std::vector<double> distances = one.distance;
    distances.insert(distances.end(), one.distance.begin(), one.distance.end());
    EXPECT_EQ(both.distance, distances);
    EXPECT_EQ(both.largestDistance, one.largestDistance);
}

} // namespace
} // namespace kep

namespace kep {
namespace {

// The bytes after a file's last line feed are left out; the note tells of
// them when they are more than a line being written could be, or when their
// file is no longer written at the clock's now, or when there is no clock.
struct UnendedCase {
    const char* name;
    std::string unended;         // after the day's whole lines
    std::optional<Instant> now;  // nothing: no clock
    QStringList notes;
};

TEST(ReadingNotes, TellOfBytesWithoutALineFeedWhenMoreThanALineOrInAFileNoLongerWritten)
{
    const std::string cut = test::dataLine({.date = "04/03/14", .time = "10:01:40"}).substr(0, 37);
    const auto at = [](int day, int hour, int minute) {
        return std::optional(*instantOf({2014, 3, day, hour, minute, 30}));
    };
    const QString thirtySeven = "KEP_DATA_040314.CSV ends in 37 bytes without a line feed (a line being written?); "
                                "they are left out";
    const std::vector<UnendedCase> cases = {
        {"a line cut in today's file", cut, at(4, 10, 1), {}},
        {"a line cut in today's file at its first minute", cut, at(4, 0, 0), {}},
        {"a line cut in yesterday's file just after midnight", cut, at(5, 0, 5), {}},
        {"a line cut in yesterday's file later", cut, at(5, 0, 15), {thirtySeven}},
        {"a line cut in a file of a day to come", cut, at(3, 12, 0), {thirtySeven}},
        {"a line cut and no clock", cut, std::nullopt, {thirtySeven}},
        {"one byte in an earlier day's file", "0", at(9, 0, 0),
         {"KEP_DATA_040314.CSV ends in 1 byte without a line feed (a line being written?); it is left out"}},
        {"more than a line in today's file", std::string(4097, 'x'), at(4, 10, 1),
         {"KEP_DATA_040314.CSV ends in 4097 bytes without a line feed (a line being written?); they are left out"}},
        {"a line's worth in today's file", std::string(4096, 'x'), at(4, 10, 1), {}},
        {"lines ended by carriage returns alone", cut + "\r" + cut, at(4, 10, 1), {}},
        {"many lines ended by carriage returns alone", cut + std::string(5000, '\r'), at(4, 10, 1),
         {"KEP_DATA_040314.CSV ends in 5037 bytes without a line feed (lines ended by a carriage return alone?); "
          "they are left out"}},
        {"a line cut after its carriage return", cut + "\r", std::nullopt,
         {"KEP_DATA_040314.CSV ends in 38 bytes without a line feed (a line being written?); they are left out"}},
    };
    for (const UnendedCase& c : cases) {
        QTemporaryDir dir;
        test::writeFile(dir.filePath("KEP_DATA_040314.CSV"), QByteArray::fromStdString(header + morning + c.unended));
        for (const ColumnSet columns : {ColumnSet::Warnings, ColumnSet::Flashes, ColumnSet::All}) {
            const ArchiveSeries series = readArchive(dir.path() + "/", {"KEP_DATA_040314.CSV"}, TextEncoding::utf8(),
                                                     columns, dayStart, nextDay, c.now);
            EXPECT_EQ(noteSentences(series.notes).join(u'\n').toStdString(), c.notes.join(u'\n').toStdString())
                << c.name;
            EXPECT_EQ(series.readingCount, 100) << c.name;
        }
    }
}

// A file without a header line and without a data line gives nothing, with
// a note, whatever the clock; the other files of the window read as ever.
TEST(ReadingNotes, AFileWithoutAHeaderOrADataLineIsLeftOut)
{
    const std::string preamble = "KEP-500 Thunderstorm Detector,Data Log\r\nLog Date,05/03/14\r\n";
    const std::vector<std::pair<std::string, QString>> files = {
        {"", "KEP_DATA_050314.CSV is empty; it is left out"},
        {preamble, "KEP_DATA_050314.CSV holds no header line and no data line; it is left out"},
        {preamble + header.substr(0, 100), "KEP_DATA_050314.CSV holds no header line and no data line; it is left out"},
    };
    const Instant midnight = *instantOf({2014, 3, 5, 0, 0, 30});
    for (const auto& [bytes, note] : files) {
        QTemporaryDir dir;
        test::writeFile(dir.filePath("KEP_DATA_040314.CSV"), QByteArray::fromStdString(header + morning));
        test::writeFile(dir.filePath("KEP_DATA_050314.CSV"), QByteArray::fromStdString(bytes));
        const ArchiveSeries series
            = readArchive(dir.path() + "/", {"KEP_DATA_040314.CSV", "KEP_DATA_050314.CSV"}, TextEncoding::utf8(),
                          ColumnSet::Both, dayStart, dayAfter, midnight);
        EXPECT_EQ(series.readingCount, 100) << note.toStdString();
        EXPECT_EQ(noteSentences(series.notes), QStringList{note});
        ASSERT_EQ(series.notes.emptyFiles.size(), 1u);
        EXPECT_EQ(series.notes.emptyFiles[0].file, "KEP_DATA_050314.CSV");
    }
}

// The fields a set reads are taken by their place; a header that names them
// otherwise is told of, once per file, for the fields the set reads.
struct HeadingCase {
    const char* name;
    std::string header;
    QString warnings;  // the note for the warnings set, "" for none
    QString flashes;   // for the flashes set
    int flash1At = test::usualFlash1At;
};

std::string renamed(std::string line, const std::vector<std::pair<std::string, std::string>>& names)
{
    for (const auto& [from, to] : names)
        line.replace(line.find(from), from.size(), to);
    return line;
}

TEST(ReadingNotes, HeadingsOtherThanTheLayoutsAreToldOfForTheFieldsRead)
{
    const QString file = "KEP_DATA_040314.CSV: ";
    const std::vector<HeadingCase> cases = {
        {"the detector's names", header, "", ""},
        {"the names in another case and with blanks", renamed(header, {{"Warning Level", " warning LEVEL "}}), "", ""},
        {"level and flag swapped",
         renamed(header, {{"Warning Level", "@"}, {"Warning Flag", "Warning Level"}, {"@", "Warning Flag"}}),
         file + "the field where the warning level is read is headed \"Warning Flag\"; the field where the warning "
                "flag is read is headed \"Warning Level\"",
         ""},
        {"a slot's direction named otherwise", renamed(header, {{"Flash2 Direction", "Flash2 Polarity"}}), "",
         file + "the field where the flash 2 direction is read is headed \"Flash2 Polarity\""},
        {"a header that ends before the last slot",
         header.substr(0, header.find(",Flash4 Distance")) + "\r\n", "",
         file + "the header has no field where the flash 4 distance is read; the header has no field where the "
                "flash 4 direction is read"},
        {"the warning fields before the header's first, read for the flashes", test::headerLine(3), "", "", 3},
    };
    for (const HeadingCase& c : cases) {
        QTemporaryDir dir;
        const int flash1At = c.flash1At;
        std::string lines;
        for (int i = 0; i < 3; ++i)
            lines += test::dataLine({.date = "04/03/14", .time = "10:00:0" + std::to_string(i)}, flash1At);
        test::writeFile(dir.filePath("KEP_DATA_040314.CSV"), QByteArray::fromStdString(c.header + lines));
        for (const auto& [columns, note] :
             {std::pair(ColumnSet::Flashes, c.flashes), std::pair(ColumnSet::Warnings, c.warnings)}) {
            // Without room for them, the warning fields cannot be read at all.
            if (columns == ColumnSet::Warnings && flash1At < 6)
                continue;
            const ArchiveSeries series = readArchive(dir.path() + "/", {"KEP_DATA_040314.CSV"}, TextEncoding::utf8(),
                                                     columns, dayStart, nextDay);
            ReadingNotes headings;
            headings.headings = series.notes.headings;
            EXPECT_EQ(noteSentences(headings).join(u'\n').toStdString(), note.toStdString()) << c.name;
            // The readings are taken by place all the same.
            EXPECT_EQ(series.readingCount, 3) << c.name;
        }
    }
}

} // namespace
} // namespace kep
