// SPDX-License-Identifier: GPL-3.0-or-later
// The incremental reader on a folder changed between its calls as a detector,
// a person or a copy changes it: lines appended whole or cut anywhere, a file
// cut short, written anew or replaced, a new day file, a line the reader
// refuses; and against the record reader on a day written in random pieces.

#include "archive/file_names.h"
#include "archive/incremental_reader.h"
#include "archive/record_parser.h"
#include "test_support/archive_text.h"
#include "test_support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kep {
namespace {

const QString day5 = "KEP_DATA_050314.CSV";
const QString day6 = "KEP_DATA_060314.CSV";
const std::string header = test::headerLine();

// A data line at `time` ("hh:mm:ss") on `date`, level 1 and a flash in slot 1, CRLF.
std::string line(const char* time, const char* date = "05/03/14")
{
    test::Reading reading{.date = date, .time = time, .level = "1"};
    reading.distance[0] = "1200";
    return test::dataLine(reading);
}

std::string firstHalf(const std::string& text)
{
    return text.substr(0, text.size() / 2);
}

std::string secondHalf(const std::string& text)
{
    return text.substr(text.size() / 2);
}

// A change to a file of the folder between two calls.
struct Change {
    enum Kind {
        Append,   // bytes added at its end
        Rewrite,  // the same file cut to nothing and written again
        Replace,  // another file put in its place under its name
        Remove,
    } kind;
    QString file;
    std::string bytes;
};

// What one file gave in one call: "DD hh:mm:ss" of its new readings.
struct Gave {
    QString file;
    bool fromStart;
    std::vector<std::string> times;
};

struct Step {
    std::vector<Change> changes;
    std::vector<Gave> gave;  // in reading order; files that gave nothing are not there
    std::string note = {};   // a text every note of the call holds together; empty: no note
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

void apply(const QString& folder, const Change& change)
{
    const QString path = folder + "/" + change.file;
    const QByteArray bytes = QByteArray::fromStdString(change.bytes);
    switch (change.kind) {
    case Change::Append:
        ASSERT_NO_FATAL_FAILURE(test::appendFile(path, bytes));
        break;
    case Change::Rewrite: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(0));
        ASSERT_EQ(file.write(bytes), bytes.size());
        break;
    }
    case Change::Replace:
        test::writeFile(path + ".new", bytes);
        std::filesystem::rename(fsPath(path + ".new"), fsPath(path));
        break;
    case Change::Remove: ASSERT_TRUE(QFile::remove(path)); break;
    }
}

std::vector<std::string> timesOf(const ArchiveSeries& series)
{
    std::vector<std::string> times;
    for (Instant t : series.datelist)
        times.push_back(formatInstant(t, "%d %H:%M:%S").toStdString());
    return times;
}

const Instant windowStart = *instantOf({2014, 3, 5, 10, 0, 0});
const Instant windowEnd = *instantOf({2014, 3, 6, 23, 59, 0});

const Case cases[] = {
    {"appended lines",
     {{{{Change::Append, day5, header + line("10:00:01") + line("10:00:02")}}, {{day5, false, {"05 10:00:01", "05 10:00:02"}}}},
      {{{Change::Append, day5, line("10:00:03") + line("10:00:04")}}, {{day5, false, {"05 10:00:03", "05 10:00:04"}}}},
      {{}, {}}}},
    {"lines cut anywhere",
     {{{{Change::Append, day5, header + line("10:00:01") + firstHalf(line("10:00:02"))}}, {{day5, false, {"05 10:00:01"}}}},
      {{{Change::Append, day5, secondHalf(line("10:00:02")) + firstHalf(line("10:00:03"))}},
       {{day5, false, {"05 10:00:02"}}}},
      {{{Change::Append, day5, secondHalf(line("10:00:03"))}}, {{day5, false, {"05 10:00:03"}}}}}},
    {"a line cut between its carriage return and its line feed",
     {{{{Change::Append, day5, header + line("10:00:01").substr(0, line("10:00:01").size() - 1)}}, {}},
      {{{Change::Append, day5, "\n"}}, {{day5, false, {"05 10:00:01"}}}}}},
    {"the header cut",
     {{{{Change::Append, day5, header.substr(0, 30)}}, {}},
      {{{Change::Append, day5, header.substr(30) + line("10:00:01")}}, {{day5, false, {"05 10:00:01"}}}}}},
    {"lines before the window's start",
     {{{{Change::Append, day5, header + line("09:59:59") + line("10:00:00")}}, {{day5, false, {"05 10:00:00"}}}},
      {{{Change::Append, day5, line("09:00:00")}}, {}}}},
    {"a file cut short",
     {{{{Change::Append, day5, header + line("10:00:01") + line("10:00:02") + line("10:00:03")}},
       {{day5, false, {"05 10:00:01", "05 10:00:02", "05 10:00:03"}}}},
      {{{Change::Rewrite, day5, header + line("10:00:07")}}, {{day5, true, {"05 10:00:07"}}}},
      {{{Change::Append, day5, line("10:00:08")}}, {{day5, false, {"05 10:00:08"}}}}}},
    {"a file written again, longer",
     {{{{Change::Append, day5, header + line("10:00:01") + line("10:00:02")}},
       {{day5, false, {"05 10:00:01", "05 10:00:02"}}}},
      {{{Change::Rewrite, day5, header + line("10:00:05") + line("10:00:06") + line("10:00:07")}},
       {{day5, true, {"05 10:00:05", "05 10:00:06", "05 10:00:07"}}}}}},
    {"a file written again, empty",
     {{{{Change::Append, day5, header + line("10:00:01")}}, {{day5, false, {"05 10:00:01"}}}},
      {{{Change::Rewrite, day5, ""}}, {{day5, true, {}}}},
      {{}, {}},
      {{{Change::Append, day5, header + line("10:00:09")}}, {{day5, false, {"05 10:00:09"}}}}}},
    {"another file put in its place",
     {{{{Change::Append, day5, header + line("10:00:01") + line("10:00:02")}},
       {{day5, false, {"05 10:00:01", "05 10:00:02"}}}},
      {{{Change::Replace, day5, header + line("10:00:01") + line("10:00:02") + line("10:00:03")}},
       {{day5, true, {"05 10:00:01", "05 10:00:02", "05 10:00:03"}}}}}},
    {"a new day file",
     {{{{Change::Append, day5, header + line("23:59:58")}}, {{day5, false, {"05 23:59:58"}}}},
      {{{Change::Append, day5, line("23:59:59")}, {Change::Append, day6, header + line("00:00:00", "06/03/14")}},
       {{day5, false, {"05 23:59:59"}}, {day6, false, {"06 00:00:00"}}}},
      {{{Change::Append, day6, line("00:00:01", "06/03/14")}}, {{day6, false, {"06 00:00:01"}}}}}},
    {"a file removed",
     {{{{Change::Append, day5, header + line("10:00:01")}, {Change::Append, day6, header + line("00:00:00", "06/03/14")}},
       {{day5, false, {"05 10:00:01"}}, {day6, false, {"06 00:00:00"}}}},
      {{{Change::Remove, day5, ""}}, {}},
      {{{Change::Append, day5, header + line("10:00:01")}}, {{day5, false, {"05 10:00:01"}}}}}},
    {"a line the reader refuses",
     {{{{Change::Append, day5,
         header + line("10:00:01") + test::dataLine({.time = "10:00:02", .distance = {"x", "0", "0", "0"}})
             + line("10:00:03")}},
       {{day5, false, {"05 10:00:01", "05 10:00:03"}}},
       "KEP_DATA_050314.CSV, line 3: the flash 1 distance (field 21) is not a number: \"x\"; the line is left out"},
      {{{Change::Append, day5, line("10:00:04")}}, {{day5, false, {"05 10:00:04"}}}}}},
    {"data lines before the header",
     {{{{Change::Append, day5, line("10:00:01")}}, {}, "KEP_DATA_050314.CSV: no header line"},
      {{{Change::Append, day5, header + line("10:00:02")}}, {{day5, false, {"05 10:00:01", "05 10:00:02"}}}}}},
    {"a line with a field too many",
     {{{{Change::Append, day5, header + test::withExtraField(line("10:00:01"), 5)}},
       {{day5, false, {"05 10:00:01"}}},
       "1 data line in KEP_DATA_050314.CSV has 38 fields where its header has 37 (line 2)"}}},
};

class IncrementalReaderCase : public ::testing::TestWithParam<Case> {};

TEST_P(IncrementalReaderCase, GivesEachReadingOnceAndFromTheStartWhenTheFileChanged)
{
    QTemporaryDir dir;
    IncrementalReader reader(dir.path() + "/", TextEncoding::utf8(), {ColumnSet::Warnings, ColumnSet::Both});
    int number = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE("step " + std::to_string(++number));
        for (const Change& change : step.changes)
            apply(dir.path(), change);
        const ReadRound round = reader.read(windowStart, windowEnd);
        ASSERT_TRUE(round.files.has_value());
        ASSERT_EQ(round.appended.size(), step.gave.size());
        for (std::size_t i = 0; i < step.gave.size(); ++i) {
            const AppendedReadings& appended = round.appended[i];
            EXPECT_EQ(appended.file, step.gave[i].file);
            EXPECT_EQ(appended.fromStart, step.gave[i].fromStart);
            ASSERT_EQ(appended.series.size(), 2u);
            EXPECT_EQ(timesOf(appended.series[0]), step.gave[i].times);
            EXPECT_EQ(timesOf(appended.series[1]), step.gave[i].times);
            EXPECT_EQ(appended.series[1].readingCount, std::int64_t(step.gave[i].times.size()));
        }
        if (step.note.empty())
            EXPECT_TRUE(round.notes.isEmpty()) << round.notes.join(" | ").toStdString();
        else
            EXPECT_TRUE(round.notes.join(" | ").contains(QString::fromStdString(step.note)))
                << round.notes.join(" | ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, IncrementalReaderCase, ::testing::ValuesIn(cases),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

class IncrementalReaderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.path() + "/"; }
    void append(const QString& name, const std::string& bytes) { apply(dir.path(), {Change::Append, name, bytes}); }
};

TEST_F(IncrementalReaderTest, ReadsOnlyWhatWasAppended)
{
    append(day5, test::busyDay("05/03/14"));
    IncrementalReader reader(folder(), TextEncoding::utf8(), {ColumnSet::Both});
    const Instant from = *instantOf({2014, 3, 5, 0, 0, 0});
    const ReadRound first = reader.read(from, windowEnd);
    ASSERT_EQ(first.appended.size(), 1u);
    EXPECT_EQ(first.appended[0].series[0].readingCount, 86400);

    std::string lines;
    for (int i = 0; i < 60; ++i)
        lines += line("23:59:59");
    append(day5, lines);
    const ReadRound next = reader.read(from, windowEnd);
    ASSERT_EQ(next.appended.size(), 1u);
    EXPECT_EQ(next.appended[0].series[0].readingCount, 60);
    // The new lines, the last line taken before them read again, and no more.
    EXPECT_LE(next.bytesRead, lines.size() + 4096);
    EXPECT_EQ(reader.read(from, windowEnd).bytesRead, line("23:59:59").size());
}

TEST_F(IncrementalReaderTest, AFolderOrAFileThatCannotBeReadIsANoteAndTriedAgain)
{
    append(day5, header + line("10:00:01"));
    IncrementalReader reader(folder(), TextEncoding::utf8(), {ColumnSet::Both});
    ASSERT_EQ(reader.read(windowStart, windowEnd).appended.size(), 1u);

    // The folder gone (a network share or a stick taken away), then back with a new line.
    const QString away = dir.path() + "-away";
    ASSERT_TRUE(QDir().rename(dir.path(), away));
    const ReadRound gone = reader.read(windowStart, windowEnd);
    EXPECT_FALSE(gone.files.has_value());
    EXPECT_TRUE(gone.appended.empty());
    EXPECT_TRUE(gone.notes.join("").contains("Cannot list the archive folder")) << gone.notes.join("").toStdString();
    ASSERT_TRUE(QDir().rename(away, dir.path()));
    append(day5, line("10:00:02"));
    const ReadRound back = reader.read(windowStart, windowEnd);
    ASSERT_EQ(back.appended.size(), 1u);
    EXPECT_FALSE(back.appended[0].fromStart);
    EXPECT_EQ(timesOf(back.appended[0].series[0]), std::vector<std::string>{"05 10:00:02"});

    // A folder at the day file's name, then the file again.
    const QString path = dir.filePath(day5);
    const QString kept = away + "-" + day5;
    ASSERT_TRUE(QFile::rename(path, kept));
    ASSERT_TRUE(QDir().mkdir(path));
    const ReadRound folderThere = reader.read(windowStart, windowEnd);
    ASSERT_TRUE(folderThere.files.has_value());
    EXPECT_TRUE(folderThere.appended.empty());
    EXPECT_TRUE(folderThere.notes.join("").contains("it is not a regular file")) << folderThere.notes.join("").toStdString();
    ASSERT_TRUE(QDir().rmdir(path));
    ASSERT_TRUE(QFile::rename(kept, path));
    append(day5, line("10:00:03"));
    const ReadRound again = reader.read(windowStart, windowEnd);
    ASSERT_EQ(again.appended.size(), 1u);
    EXPECT_FALSE(again.appended[0].fromStart);
    EXPECT_EQ(timesOf(again.appended[0].series[0]), std::vector<std::string>{"05 10:00:03"});
}

// Every series of the appended readings of one file, joined as they came.
std::vector<ArchiveSeries> gathered(IncrementalReader& reader, Instant from, std::vector<ArchiveSeries> sofar)
{
    for (AppendedReadings& appended : reader.read(from, windowEnd).appended) {
        for (std::size_t i = 0; i < sofar.size(); ++i) {
            if (appended.fromStart)
                sofar[i] = {};
            appendSeries(sofar[i], appended.series[i]);
        }
    }
    return sofar;
}

void expectSameReadings(const ArchiveSeries& a, const ArchiveSeries& b)
{
    EXPECT_EQ(a.datelist, b.datelist);
    EXPECT_EQ(a.warning_indi, b.warning_indi);
    EXPECT_EQ(a.warning_flag, b.warning_flag);
    EXPECT_EQ(a.distance, b.distance);
    EXPECT_EQ(a.distance4, b.distance4);
    EXPECT_EQ(a.direction, b.direction);
    EXPECT_EQ(a.direction4, b.direction4);
    EXPECT_EQ(a.readingCount, b.readingCount);
    EXPECT_EQ(a.largestDistance, b.largestDistance);
    ASSERT_EQ(a.levelRuns.size(), b.levelRuns.size());
    for (std::size_t i = 0; i < a.levelRuns.size(); ++i) {
        EXPECT_EQ(a.levelRuns[i].first, b.levelRuns[i].first);
        EXPECT_EQ(a.levelRuns[i].count, b.levelRuns[i].count);
        EXPECT_EQ(a.levelRuns[i].step, b.levelRuns[i].step);
        EXPECT_EQ(a.levelRuns[i].level, b.levelRuns[i].level);
    }
}

TEST_F(IncrementalReaderTest, ADayWrittenInRandomPiecesReadsAsTheWholeFile)
{
    // A busy day with LF line ends, CRLF ones and both, cut at random bytes
    // into pieces of 1 byte to 3 lines, each read as it comes.
    const std::string busy = test::busyDay("05/03/14").substr(0, 600000);
    std::string lf = busy;
    std::erase(lf, '\r');
    for (const std::string& day : {busy, lf}) {
        QTemporaryDir folder;
        const std::string whole = day.substr(0, day.rfind('\n') + 1);
        IncrementalReader reader(folder.path() + "/", TextEncoding::utf8(), {ColumnSet::Warnings, ColumnSet::Both});
        const Instant from = *instantOf({2014, 3, 5, 0, 30, 0});
        std::vector<ArchiveSeries> read(2);
        std::mt19937 random(7);
        std::uniform_int_distribution<std::size_t> piece(1, 450);
        for (std::size_t at = 0; at < day.size();) {
            const std::size_t size = std::min(piece(random), day.size() - at);
            apply(folder.path(), {Change::Append, day5, day.substr(at, size)});
            at += size;
            read = gathered(reader, from, std::move(read));
        }
        const Instant noEnd{std::numeric_limits<std::int64_t>::max()};
        SCOPED_TRACE(day == lf ? "LF" : "CRLF");
        expectSameReadings(read[0], parseRecords(whole, TextEncoding::utf8(), ColumnSet::Warnings, from, noEnd));
        expectSameReadings(read[1], parseRecords(whole, TextEncoding::utf8(), ColumnSet::Both, from, noEnd));
    }
}

} // namespace
} // namespace kep
