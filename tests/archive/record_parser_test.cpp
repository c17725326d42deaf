// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/failure.h"
#include "archive/record_parser.h"
#include "test_support/archive_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace kep {
namespace {

using test::dataLine;
using test::headerLine;
using test::Reading;

const Instant dayStart = *instantOf({2014, 3, 5, 0, 0, 0});
const Instant dayEnd = *instantOf({2014, 3, 6, 0, 0, 0});

ArchiveSeries parse(const std::string& bytes, ColumnSet columns, Instant from = dayStart, Instant to = dayEnd)
{
    return parseRecords(bytes, TextEncoding::utf8(), columns, from, to);
}

std::string errorOf(const std::string& bytes, ColumnSet columns)
{
    try {
        parse(bytes, columns);
    } catch (const Failure& error) {
        return error.what();
    }
    return "no error";
}

TEST(RecordParser, ReadsTheColumnsAroundFlash1Distance)
{
    Reading r;
    r.level = "2.7";
    r.flag = "8";
    r.distance = {"1234", "0", "800", "-5"};
    r.direction = {"180", "7", "12.9", "-12.9"};
    const std::string bytes = "KEP-5XX log\r\n" + headerLine() + dataLine(r);

    const ArchiveSeries w = parse(bytes, ColumnSet::Warnings);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w.datelist[0], *instantOf({2014, 3, 5, 10, 15, 30}));
    EXPECT_EQ(w.warning_indi[0], 2);
    EXPECT_EQ(w.warning_flag[0], 8);
    EXPECT_TRUE(w.distance.empty());

    const ArchiveSeries f = parse(bytes, ColumnSet::Flashes);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f.distance[0], 1234);
    EXPECT_EQ(f.distance2[0], 0);
    EXPECT_EQ(f.distance3[0], 800);
    EXPECT_EQ(f.distance4[0], -5);
    EXPECT_EQ(f.direction[0], 180);
    EXPECT_EQ(f.direction2[0], 7);
    EXPECT_EQ(f.direction3[0], 12);
    EXPECT_EQ(f.direction4[0], -12);
    EXPECT_TRUE(f.warning_indi.empty());
}

TEST(RecordParser, DirectionsAreTruncatedToWholeNumbersOfAnySize)
{
    Reading r;
    r.distance[0] = "100";
    r.direction = {"1e20", "-0.5", "-1.5e300", "9223372036854775809.5"};
    const ArchiveSeries f = parse(headerLine() + dataLine(r), ColumnSet::Flashes);
    ASSERT_EQ(f.size(), 1u);
    // As Python's float(int(x)): beyond the 64-bit range too, and 0 rather than -0.
    EXPECT_EQ(f.direction[0], 1e20);
    EXPECT_EQ(f.direction2[0], 0.0);
    EXPECT_FALSE(std::signbit(f.direction2[0]));
    EXPECT_EQ(f.direction3[0], -1.5e300);
    EXPECT_EQ(f.direction4[0], 9223372036854775808.0);
}

TEST(RecordParser, HeaderAnywhereAppliesToTheWholeFile)
{
    Reading r;
    r.level = "3";
    const std::string bytes = dataLine(r, 9) + headerLine(9) + headerLine(20) + dataLine(r, 9);
    const ArchiveSeries w = parse(bytes, ColumnSet::Warnings);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w.warning_indi[1], 3);
}

TEST(RecordParser, WindowBoundsAreInclusive)
{
    std::string bytes = headerLine();
    for (const char* time : {"09:59:59", "10:00:00", "11:00:00", "12:00:00", "12:00:01"}) {
        Reading r;
        r.time = time;
        r.flag = "1";
        bytes += dataLine(r);
    }
    const ArchiveSeries w =
        parse(bytes, ColumnSet::Warnings, *instantOf({2014, 3, 5, 10, 0, 0}), *instantOf({2014, 3, 5, 12, 0, 0}));
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w.datelist.front(), *instantOf({2014, 3, 5, 10, 0, 0}));
    EXPECT_EQ(w.datelist.back(), *instantOf({2014, 3, 5, 12, 0, 0}));
    EXPECT_EQ(w.readingCount, 3);
}

TEST(RecordParser, KeepsOnlyReadingsThatShowSomethingButCountsAll)
{
    const auto reading = [](const char* level, const char* flag, const char* d1, const char* d3) {
        Reading r;
        r.level = level;
        r.flag = flag;
        r.distance[0] = d1;
        r.distance[2] = d3;
        return dataLine(r);
    };
    const std::string bytes = headerLine() + reading("0", "0", "-300", "0") + reading("4", "0", "0", "0")
                              + reading("1", "0", "0", "250") + reading("0", "-2", "0", "0");
    const ArchiveSeries w = parse(bytes + reading("2.9", "3e10", "0", "0") + reading("-1e12", "-1e12", "0", "0"),
                                  ColumnSet::Warnings);
    EXPECT_EQ(w.readingCount, 6);
    // Truncated toward zero, then held within 32 bits.
    EXPECT_EQ(w.warning_indi, (std::vector<std::int32_t>{1, 0, 2, -2147483647 - 1}));
    EXPECT_EQ(w.warning_flag, (std::vector<std::int32_t>{0, -2, 2147483647, -2147483647 - 1}));

    const ArchiveSeries f = parse(bytes, ColumnSet::Flashes);
    EXPECT_EQ(f.readingCount, 4);
    EXPECT_EQ(f.distance, (std::vector<double>{-300, 0}));
    EXPECT_EQ(f.distance3, (std::vector<double>{0, 250}));
    // The zeros of the other readings count for the largest slot-1 distance.
    EXPECT_EQ(f.largestDistance, 0.0);
    EXPECT_FALSE(parse(headerLine(), ColumnSet::Flashes).largestDistance);

    // Every column: a reading is kept when either chart shows it, each
    // column holding its value (zeros where a kept reading has no flash),
    // and every reading is in the level runs.
    // Level 4 without a flag or a flash is on neither chart.
    const ArchiveSeries a = parse(bytes, ColumnSet::All);
    EXPECT_EQ(a.readingCount, 4);
    EXPECT_EQ(a.datelist.size(), 3u);
    EXPECT_EQ(a.warning_indi, (std::vector<std::int32_t>{0, 1, 0}));
    EXPECT_EQ(a.warning_flag, (std::vector<std::int32_t>{0, 0, -2}));
    EXPECT_EQ(a.distance, (std::vector<double>{-300, 0, 0}));
    EXPECT_EQ(a.distance3, (std::vector<double>{0, 250, 0}));
    for (const auto* column : {&a.distance2, &a.distance4, &a.direction, &a.direction2, &a.direction3, &a.direction4})
        EXPECT_EQ(column->size(), 3u);
    std::int64_t inRuns = 0;
    for (const LevelRun& run : a.levelRuns)
        inRuns += run.count;
    EXPECT_EQ(inRuns, 4);
    EXPECT_EQ(a.largestDistance, 0.0);
    // A reading that shows nothing on either chart is counted, not kept.
    const ArchiveSeries quiet = parse(headerLine() + reading("0", "0", "0", "0") + reading("4", "0", "0", "0"),
                                      ColumnSet::All);
    EXPECT_EQ(quiet.readingCount, 2);
    EXPECT_EQ(quiet.size(), 0u);
    EXPECT_EQ(quiet.levelRuns.size(), 2u);  // one second twice: two runs
}

struct RunsRow {
    const char* name;
    std::vector<std::pair<const char*, const char*>> timeAndLevel;  // one data line each, on 5 March 2014
    std::vector<LevelRun> expected;
    CalendarTime from{2014, 3, 5, 0, 0, 0};  // the window
    CalendarTime to{2014, 3, 6, 0, 0, 0};
};

// Every reading of the window is in the runs, kept compact: a run lasts while
// the readings keep their step and their level.
TEST(RecordParser, BothSetsKeepEveryReadingAsLevelRuns)
{
    const auto at = [](int hour, int minute, int second) { return *instantOf({2014, 3, 5, hour, minute, second}); };
    const std::vector<RunsRow> rows = {
        {"one step, one level", {{"10:00:00", "1"}, {"10:00:01", "1"}, {"10:00:02", "1"}}, {{at(10, 0, 0), 3, 1, 1}}},
        {"a level change starts a run",
         {{"10:00:00", "0"}, {"10:00:20", "0"}, {"10:00:40", "2"}, {"10:01:00", "2"}},
         {{at(10, 0, 0), 2, 20, 0}, {at(10, 0, 40), 2, 20, 2}}},
        {"a step change starts a run",
         {{"10:00:00", "3"}, {"10:00:01", "3"}, {"10:00:03", "3"}, {"10:00:05", "3"}},
         {{at(10, 0, 0), 2, 1, 3}, {at(10, 0, 3), 2, 2, 3}}},
        {"a repeated second starts a run",
         {{"10:00:00", "1"}, {"10:00:00", "1"}},
         {{at(10, 0, 0), 1, 0, 1}, {at(10, 0, 0), 1, 0, 1}}},
        {"time going back starts a run",
         {{"10:00:05", "1"}, {"10:00:00", "1"}},
         {{at(10, 0, 5), 1, 0, 1}, {at(10, 0, 0), 1, 0, 1}}},
        {"levels other than 1 to 3 are 0, truncated first",
         {{"10:00:00", "4"}, {"10:00:01", "-1"}, {"10:00:02", "0.5"}, {"10:00:03", "3.9"}},
         {{at(10, 0, 0), 3, 1, 0}, {at(10, 0, 3), 1, 0, 3}}},
        {"a step of 65535 s", {{"00:00:00", "0"}, {"18:12:15", "0"}}, {{at(0, 0, 0), 2, 65535, 0}}},
        {"a step beyond 65535 s starts a run",
         {{"00:00:00", "0"}, {"18:12:16", "0"}, {"18:12:17", "0"}},
         {{at(0, 0, 0), 1, 0, 0}, {at(18, 12, 16), 2, 1, 0}}},
        {"readings outside the window are left out",
         {{"09:59:59", "1"}, {"10:00:00", "1"}, {"12:00:00", "1"}, {"12:00:01", "1"}},
         {{at(10, 0, 0), 2, 7200, 1}},
         {2014, 3, 5, 10, 0, 0},
         {2014, 3, 5, 12, 0, 0}},
    };
    for (const RunsRow& row : rows) {
        std::string bytes = headerLine();
        for (const auto& [time, level] : row.timeAndLevel) {
            Reading r;
            r.time = time;
            r.level = level;
            bytes += dataLine(r);
        }
        const ArchiveSeries s = parse(bytes, ColumnSet::Both, *instantOf(row.from), *instantOf(row.to));
        EXPECT_EQ(s.levelRuns.size(), row.expected.size()) << row.name;
        for (std::size_t i = 0; i < std::min(row.expected.size(), s.levelRuns.size()); ++i) {
            const LevelRun& got = s.levelRuns[i];
            const LevelRun& want = row.expected[i];
            EXPECT_TRUE(got.first == want.first && got.count == want.count && got.step == want.step
                        && got.level == want.level)
                << row.name << ", run " << i << ": " << got.first.seconds - want.first.seconds << " s off, count "
                << got.count << ", step " << got.step << ", level " << int(got.level);
        }
        EXPECT_TRUE(s.warning_indi.empty() && s.warning_flag.empty()) << row.name;
    }
}

struct TimeRow {
    const char* name;
    const char* date;
    const char* time;
    CalendarTime expected;
};

TEST(RecordParser, ReadsDateAndTimeByCharacterPosition)
{
    const TimeRow rows[] = {
        {"plain", "05/03/14", "10:15:30", {2014, 3, 5, 10, 15, 30}},
        {"four-digit year reads its first two digits", "05/03/2014", "10:15:30", {2020, 3, 5, 10, 15, 30}},
        {"fraction of a second ignored", "05/03/14", "10:15:30.5", {2014, 3, 5, 10, 15, 30}},
        {"blanks and signs in groups", " 5-+3. 9", "1 :+5:3 ", {2009, 3, 5, 1, 5, 3}},
        {"separators are not looked at", "05x03y14", "10h15m30", {2014, 3, 5, 10, 15, 30}},
        {"multi-byte separators count as one character", "05\xC3\xA9" "03\xE2\x9A\xA1" "14", "10:15:30",
         {2014, 3, 5, 10, 15, 30}},
        {"short year group", "05/03/9", "10:15:30", {2009, 3, 5, 10, 15, 30}},
        {"blank before a one-digit hour", "05/03/14", " 5:00:00", {2014, 3, 5, 5, 0, 0}},
        {"leading zeros", "01/02/03", "09:08:07", {2003, 2, 1, 9, 8, 7}},
        {"multi-byte separator in the time", "05/03/14", "10\xC3\xA9" "15:30", {2014, 3, 5, 10, 15, 30}},
        {"one-digit seconds at the end", "05/03/14", "10:15:3", {2014, 3, 5, 10, 15, 3}},
        {"carriage return after the time", "05/03/14", "10:15:30\r", {2014, 3, 5, 10, 15, 30}},
    };
    for (const TimeRow& row : rows) {
        Reading r;
        r.date = row.date;
        r.time = row.time;
        r.flag = "1";
        const ArchiveSeries w = parse(headerLine() + dataLine(r), ColumnSet::Warnings, Instant{0},
                                      *instantOf({2099, 1, 1, 0, 0, 0}));
        EXPECT_EQ(w.datelist, std::vector<Instant>{*instantOf(row.expected)}) << row.name;
    }
}

struct FaultRow {
    const char* name;
    std::string bytes;
    bool warningsFail;
    bool flashesFail;
    const char* mentions;  // part of the message
};

TEST(RecordParser, FaultsEndTheReadWithTheLineAndField)
{
    const auto with = [](auto change) {
        Reading r;
        change(r);
        return dataLine(r);
    };
    const std::string good = dataLine(Reading{});
    const std::vector<FaultRow> rows = {
        {"data but no header", good, true, true, "no header"},
        {"marker without comma after it", "Date,Flash1 Distance\r\n" + good, true, true, "no header"},
        {"header as last field", "Date,Time,Flash1 Distance\n" + good, true, true, "no header"},
        {"slot 2 distance not a number", headerLine() + with([](Reading& r) { r.distance[1] = "abc"; }), false, true,
         "flash 2 distance (field 26)"},
        {"empty slot 4 direction", headerLine() + with([](Reading& r) { r.direction[3] = ""; }), false, true,
         "flash 4 direction"},
        {"blank level", headerLine() + with([](Reading& r) { r.level = "  "; }), true, false, "warning level"},
        {"inf is no number", headerLine() + with([](Reading& r) { r.flag = "inf"; }), true, false, "\"inf\""},
        {"nan is no number", headerLine() + with([](Reading& r) { r.distance[0] = "nan"; }), false, true, "\"nan\""},
        {"overflow is no number", headerLine() + with([](Reading& r) { r.distance[0] = "1e400"; }), false, true,
         "1e400"},
        {"decimal comma splits the field", headerLine() + with([](Reading& r) { r.level = "2,5"; }), false, false, ""},
        {"date too short", headerLine() + with([](Reading& r) { r.date = "5/3/14"; }), true, true, "line 2: the date"},
        {"no such day", headerLine() + with([](Reading& r) { r.date = "31/04/14"; }), true, true, "do not exist"},
        {"hour 24", headerLine() + with([](Reading& r) { r.time = "24:00:00"; }), true, true, "do not exist"},
        {"minute 60", headerLine() + with([](Reading& r) { r.time = "10:60:00"; }), true, true, "do not exist"},
        {"second 60", headerLine() + with([](Reading& r) { r.time = "10:15:60"; }), true, true, "do not exist"},
        {"letter in the hour", headerLine() + with([](Reading& r) { r.time = "2a:00:00"; }), true, true,
         "the time \"2a:00:00\" is not HH:MM:SS"},
        {"non-ASCII character in the minute", headerLine() + with([](Reading& r) { r.time = "10:1\xC3\xA9:30"; }), true,
         true, "is not HH:MM:SS"},
        {"time without seconds", headerLine() + with([](Reading& r) { r.time = "10:15"; }), true, true, "is not HH:MM:SS"},
        {"no such day, and no time either", headerLine() + with([](Reading& r) {
             r.date = "31/04/14";
             r.time = "2a:00:00";
         }),
         true, true, "is not HH:MM:SS"},
        {"empty time", headerLine() + with([](Reading& r) { r.time = ""; }), true, true, "the time"},
        {"too few fields", headerLine() + "05/03/14,10:15:30,DATA:,1,2\r\n", true, true, "missing"},
        {"flash 1 at index 3", headerLine(3) + dataLine(Reading{}, 3), true, false, "warning level (field -2)"},
        {"bad UTF-8 in a comment line", headerLine() + "\xff\xfe comment\r\n" + good, true, true, "line 2: the text"},
        // The text is checked before anything else, wherever the undecodable line is.
        {"bad UTF-8 after a bad number",
         headerLine() + with([](Reading& r) { r.distance[0] = "abc"; }) + "\xff\r\n", true, true, "line 3: the text"},
        {"bad UTF-8 and no header", good + "\xc3(\r\n", true, true, "line 2: the text"},
        {"bad UTF-8 in the last word of a line", headerLine() + good + "12345678,\xff\n" + good, true, true,
         "line 3: the text"},
        {"huge level truncates", headerLine() + with([](Reading& r) { r.level = "1e300"; }), false, false, ""},
    };
    for (const FaultRow& row : rows) {
        // The storm report and the viewer convert both sets: a fault in either ends them.
        for (const ColumnSet columns : {ColumnSet::Warnings, ColumnSet::Flashes, ColumnSet::Both, ColumnSet::All}) {
            const bool shouldFail = columns == ColumnSet::Warnings ? row.warningsFail
                                    : columns == ColumnSet::Flashes ? row.flashesFail
                                                                    : row.warningsFail || row.flashesFail;
            const std::string message = errorOf(row.bytes, columns);
            if (shouldFail)
                EXPECT_NE(message.find(row.mentions), std::string::npos) << row.name << ": " << message;
            else
                EXPECT_EQ(message, "no error") << row.name;
        }
    }
}

// Every line of a day file repeats its date; a date read once must still
// answer for each line exactly as if read there.
struct DateLinesRow {
    const char* name;
    std::vector<std::pair<std::string, std::string>> dateTimes;  // one data line each, from line 2
    std::vector<CalendarTime> expected;
    const char* fault;  // part of the message, or nullptr
};

TEST(RecordParser, EachLineHasItsOwnDate)
{
    const std::vector<DateLinesRow> rows = {
        {"date changes mid-file and back",
         {{"05/03/14", "23:59:59"}, {"06/03/14", "00:00:00"}, {"05/03/14", "10:00:00"}},
         {{2014, 3, 5, 23, 59, 59}, {2014, 3, 6, 0, 0, 0}, {2014, 3, 5, 10, 0, 0}},
         nullptr},
        {"date written another way", {{"05/03/14", "10:00:00"}, {"05/03/2014", "11:00:00"}, {" 5/03/14", "12:00:00"}},
         {{2014, 3, 5, 10, 0, 0}, {2020, 3, 5, 11, 0, 0}, {2014, 3, 5, 12, 0, 0}},
         nullptr},
        {"only the year changes", {{"31/12/14", "23:59:59"}, {"31/12/15", "23:59:59"}},
         {{2014, 12, 31, 23, 59, 59}, {2015, 12, 31, 23, 59, 59}},
         nullptr},
        {"invalid date after a valid one", {{"28/02/23", "10:00:00"}, {"29/02/23", "10:00:01"}}, {},
         "line 3: the date and time \"29/02/23\" \"10:00:01\" do not exist"},
        {"invalid date on two lines fails at the first", {{"31/04/14", "10:00:00"}, {"31/04/14", "10:00:01"}}, {},
         "line 2: the date and time"},
        {"bad time on a line with a known date", {{"05/03/14", "10:00:00"}, {"05/03/14", "2a:00:00"}}, {},
         "line 3: the time \"2a:00:00\""},
        {"bad time wins over a bad date after a known one", {{"05/03/14", "10:00:00"}, {"31/04/14", "1x:00:00"}}, {},
         "line 3: the time \"1x:00:00\""},
        {"date that is no number after a known one", {{"05/03/14", "10:00:00"}, {"05/0x/14", "10:00:01"}}, {},
         "line 3: the date \"05/0x/14\" is not DD/MM/YY"},
    };
    for (const DateLinesRow& row : rows) {
        std::string bytes = headerLine();
        for (const auto& [date, time] : row.dateTimes) {
            Reading r;
            r.date = date;
            r.time = time;
            r.flag = "1";
            bytes += dataLine(r);
        }
        const std::vector<std::string> names = {"warnings", "flashes"};
        for (const ColumnSet columns : {ColumnSet::Warnings, ColumnSet::Flashes}) {
            if (row.fault) {
                EXPECT_NE(errorOf(bytes, columns).find(row.fault), std::string::npos)
                    << row.name << ": " << errorOf(bytes, columns);
                continue;
            }
            const ArchiveSeries s = parse(bytes, columns, Instant{0}, *instantOf({2099, 1, 1, 0, 0, 0}));
            EXPECT_EQ(s.readingCount, std::int64_t(row.expected.size())) << row.name;
            if (columns == ColumnSet::Flashes)
                continue;  // no flash in these readings: counted, not kept
            std::vector<Instant> expected;
            for (const CalendarTime& t : row.expected)
                expected.push_back(*instantOf(t));
            EXPECT_EQ(s.datelist, expected) << row.name;
        }
    }
}

// A data line holds ",DATA:," anywhere, not only as its third field.
struct MarkerRow {
    const char* name;
    std::size_t at;     // index of the field that is "DATA:" (field 2 becomes "X" otherwise)
    bool lineEnd;       // the line ends right after that field, without a carriage return or any later field
    const char* warnings;  // "read", "ignored" or the message after "line 2: the "
    const char* flashes;
};

TEST(RecordParser, DataMarkerAnywhereInTheLine)
{
    // "Flash1 Distance" at 20: warnings read fields 14 and 15, flashes 20 to 36.
    const std::vector<MarkerRow> rows = {
        {"third field", 2, false, "read", "read"},
        {"as the time field", 1, false, "time \"DATA:\"", "time \"DATA:\""},
        {"as the warning flag", 15, false, "warning flag (field 16)", "read"},
        {"just after the warning fields", 16, false, "read", "read"},
        {"among the flash fields", 30, false, "read", "flash 3 distance (field 31)"},
        {"after all requested fields", 38, false, "read", "read"},
        {"last field, no comma after it", 39, true, "ignored", "ignored"},
        {"third and last field", 2, true, "ignored", "ignored"},
        {"last field, before the carriage return", 39, false, "ignored", "ignored"},
        {"first field, no comma before it", 0, false, "ignored", "ignored"},
    };
    for (const MarkerRow& row : rows) {
        Reading r;
        r.flag = "1";
        r.distance[0] = "1";
        std::string line = dataLine(r);
        std::vector<std::string> fields(1);
        for (char c : line.substr(0, line.size() - 2)) {
            if (c == ',')
                fields.emplace_back();
            else
                fields.back() += c;
        }
        // Three fields after the last one read (36), so that the marker can stand after it.
        fields.resize(40, "7");
        fields[2] = "X";
        fields[row.at] = "DATA:";
        if (row.lineEnd)
            fields.resize(row.at + 1);
        line.clear();
        for (const std::string& field : fields)
            line += field + ",";
        line.pop_back();
        if (!row.lineEnd)
            line += "\r\n";
        for (const ColumnSet columns : {ColumnSet::Warnings, ColumnSet::Flashes}) {
            const std::string expected = columns == ColumnSet::Warnings ? row.warnings : row.flashes;
            const std::string message = errorOf(headerLine() + line, columns);
            if (expected == "read" || expected == "ignored") {
                EXPECT_EQ(message, "no error") << row.name;
                if (message == "no error") {
                    EXPECT_EQ(parse(headerLine() + line, columns).readingCount, expected == "read" ? 1 : 0)
                        << row.name;
                }
            } else {
                EXPECT_NE(message.find("line 2: the " + expected), std::string::npos) << row.name << ": " << message;
            }
        }
    }
}

TEST(RecordParser, ReadsNumberFieldsByTheDecimalRule)
{
    const std::vector<std::pair<std::string, double>> rows = {
        {"0", 0},       {"00012", 12},          {"7", 7},     {"+5", 5},       {" 7", 7},
        {"7 ", 7},      {"5.", 5},              {".5", 0.5},  {"-12.5", -12.5}, {"1e3", 1000},
        {"3.0e+2", 300}, {"123456789012345", 123456789012345.0},
        // Past the 15 digits read as whole numbers: rounded like any decimal.
        {"1234567890123456789", 1234567890123456789.0},
    };
    for (const auto& [text, value] : rows) {
        Reading r;
        r.distance[0] = "1";
        r.distance[1] = text;
        const ArchiveSeries f = parse(headerLine() + dataLine(r), ColumnSet::Flashes);
        EXPECT_EQ(f.distance2, std::vector<double>{value}) << text;
    }
}

// A reading without a flash has every field of its four slots "0", which is
// read at once; anything else in or after them is read field by field.
struct SlotsRow {
    const char* name;
    std::string slotText;  // the line from the comma before the flash 1 distance (field 21) on
    std::vector<double> distances;
    std::vector<double> directions;
    const char* fault;  // part of the message; nullptr when the line reads
};

TEST(RecordParser, SlotsWithoutAFlashReadAsZeros)
{
    const std::string zeros = ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    const std::vector<double> none{0, 0, 0, 0};
    const std::vector<SlotsRow> rows = {
        {"zeros and more fields", zeros + ",1,1012.1,115\r\n", none, none, nullptr},
        {"zeros ending the line", zeros + "\n", none, none, nullptr},
        {"zeros with the carriage return", zeros + "\r\n", none, none, nullptr},
        {"a longer last field", zeros + "5,1\r\n", none, {0, 0, 0, 5}, nullptr},
        {"a flash in slot 3", ",0,0,0,0,0,0,0,0,0,0,250,90,0,0,0,0,0\r\n", {0, 0, 250, 0}, {0, 0, 90, 0}, nullptr},
        {"zeros written otherwise", ",0.0,00,0,0,0,+0,0,0,0,0,0,0,0,0,0,-0,0\r\n", none, none, nullptr},
        {"slot 4 direction missing", ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n", {}, {},
         "flash 4 direction (field 37) is missing"},
        {"no slots at all", "\r\n", {}, {}, "flash 1 distance (field 21) is missing"},
        {"a blank flash 1 distance", ", \r\n", {}, {}, "flash 1 distance (field 21) is not a number"},
        {"an empty slot 2 distance", ",0,0,0,0,0,,0,0,0,0,0,0,0,0,0,0,0\r\n", {}, {}, "flash 2 distance (field 26)"},
    };
    // A warning keeps the reading in the viewer's set whether it shows a flash or not.
    std::string before = "05/03/14,10:15:30,DATA:";
    for (int field = 3; field < test::usualFlash1At; ++field)
        before += field == 14 ? ",2" : ",7";
    for (const SlotsRow& row : rows) {
        const std::string bytes = headerLine() + before + row.slotText;
        if (row.fault) {
            EXPECT_NE(errorOf(bytes, ColumnSet::All).find(row.fault), std::string::npos) << row.name;
            EXPECT_EQ(errorOf(bytes, ColumnSet::Warnings), "no error") << row.name;
            continue;
        }
        const ArchiveSeries all = parse(bytes, ColumnSet::All);
        ASSERT_EQ(all.size(), 1u) << row.name;
        EXPECT_EQ((std::vector{all.distance[0], all.distance2[0], all.distance3[0], all.distance4[0]}), row.distances)
            << row.name;
        EXPECT_EQ((std::vector{all.direction[0], all.direction2[0], all.direction3[0], all.direction4[0]}),
                  row.directions)
            << row.name;
        EXPECT_EQ(all.warning_indi, std::vector<std::int32_t>{2}) << row.name;
        EXPECT_EQ(parse(bytes, ColumnSet::Flashes).readingCount, 1) << row.name;
    }
}

// The readings of every column, cut to what the storm report reads, are
// what the report's own reading keeps.
TEST(RecordParser, AllColumnsCutToBothSetsAreWhatBothSetsKeep)
{
    std::string bytes = headerLine();
    const std::vector<std::pair<const char*, const char*>> levelsAndDistances = {
        {"0", "0"}, {"2", "0"}, {"0", "800"}, {"3", "1200"}, {"0", "0"}, {"1", "0"}, {"0", "50"},
    };
    int second = 0;
    for (const auto& [level, distance] : levelsAndDistances) {
        Reading r;
        r.time = "10:15:" + std::string(second < 10 ? "0" : "") + std::to_string(second);
        ++second;
        r.level = level;
        r.distance[second % 4] = distance;
        r.direction[second % 4] = "90";
        bytes += dataLine(r);
    }
    const ArchiveSeries all = parse(bytes, ColumnSet::All);
    const ArchiveSeries both = parse(bytes, ColumnSet::Both);
    ASSERT_EQ(all.size(), 5u);  // the two readings that show nothing are not kept
    const ArchiveSeries cut = bothColumnSetsOf(all);
    EXPECT_EQ(cut.datelist, both.datelist);
    EXPECT_EQ(cut.size(), 3u);
    for (const auto column : {&ArchiveSeries::distance, &ArchiveSeries::distance2, &ArchiveSeries::distance3,
                              &ArchiveSeries::distance4, &ArchiveSeries::direction, &ArchiveSeries::direction2,
                              &ArchiveSeries::direction3, &ArchiveSeries::direction4})
        EXPECT_EQ(cut.*column, both.*column);
    EXPECT_TRUE(cut.warning_indi.empty());
    EXPECT_EQ(cut.levelRuns.size(), both.levelRuns.size());
    EXPECT_EQ(cut.readingCount, both.readingCount);
    EXPECT_EQ(cut.largestDistance, both.largestDistance);
}

TEST(RecordParser, FaultOutsideTheWindowStillEndsTheRead)
{
    Reading dayBefore;
    dayBefore.date = "04/03/14";
    dayBefore.distance[1] = "x";
    const std::string bytes = headerLine() + dataLine(dayBefore) + dataLine(Reading{});
    EXPECT_THROW(parse(bytes, ColumnSet::Flashes), Failure);
    EXPECT_NO_THROW(parse(bytes, ColumnSet::Warnings));
}

TEST(RecordParser, LineEndsOfAnyKind)
{
    Reading r;
    r.flag = "4";
    std::string crlf = headerLine() + dataLine(r) + dataLine(r);
    std::string lf = crlf;
    std::erase(lf, '\r');
    std::string mixed = headerLine() + dataLine(r);
    mixed += dataLine(r).substr(0, dataLine(r).size() - 1);  // last line ended by a carriage return alone
    mixed += "\n" + dataLine(r, test::usualFlash1At, "\n");
    for (const std::string& bytes : {crlf, lf, mixed})
        EXPECT_EQ(parse(bytes, ColumnSet::Warnings).size(), bytes == mixed ? 3u : 2u);

    // A lone carriage return does not end a line: the two readings are one
    // line, which fails; without any line feed, they are no line at all.
    std::string crOnly = headerLine() + dataLine(r) + dataLine(r);
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
    EXPECT_THROW(parse(crOnly + "\n", ColumnSet::Warnings), Failure);
    EXPECT_EQ(parse(crOnly, ColumnSet::Warnings).readingCount, 0);
}

// Fields far along a line are split for the data lines that need them,
// wherever their marker stands, and for no other line.
TEST(RecordParser, ReadsFieldsFarAlongTheLine)
{
    constexpr int flash1At = 300;
    Reading r;
    r.level = "2";
    r.flag = "5";
    r.distance = {"1234", "0", "0", "777"};
    r.direction = {"90", "0", "0", "45"};
    const std::string usual = dataLine(r, flash1At);
    // The marker at field 200 instead of 2: the line is split as far as its fields are read all the same.
    std::vector<std::string> fields;
    for (std::size_t begin = 0, comma = 0; comma != std::string::npos; begin = comma + 1) {
        comma = usual.find(',', begin);
        fields.push_back(usual.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
    }
    fields[2] = "X";
    fields[200] = "DATA:";
    std::string late;
    for (const std::string& field : fields)
        late += (late.empty() ? "" : ",") + field;
    // A line of many fields that is no data line, and a header far along a line of commas.
    const std::string comment = "note" + std::string(5000, ',') + "\r\n";
    for (const std::string& line : {usual, late}) {
        const std::string bytes = comment + headerLine(flash1At) + comment + line + comment;
        const ArchiveSeries all = parse(bytes, ColumnSet::All);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all.warning_indi, std::vector<std::int32_t>{2});
        EXPECT_EQ(all.warning_flag, std::vector<std::int32_t>{5});
        EXPECT_EQ(all.distance, std::vector<double>{1234});
        EXPECT_EQ(all.direction, std::vector<double>{90});
        EXPECT_EQ(all.distance4, std::vector<double>{777});
        EXPECT_EQ(all.direction4, std::vector<double>{45});
        EXPECT_EQ(parse(bytes, ColumnSet::Warnings).warning_flag, std::vector<std::int32_t>{5});
    }
}

// A line is one once its line feed is written: the bytes after the last one
// are left out, whatever they hold, and a file with no header line and no
// data line among its lines gives nothing. Whole lines read as they did.
struct UnendedRow {
    const char* name;
    std::string bytes;
    std::int64_t readings;  // of both sets
};

TEST(RecordParser, TheBytesAfterTheLastLineFeedAreLeftOut)
{
    const std::string preamble = "KEP-500 Thunderstorm Detector,Data Log\r\nLog Date,05/03/14\r\n";
    const std::string day = preamble + headerLine() + dataLine(Reading{}) + dataLine({.time = "10:15:31"});
    const std::string cut = dataLine({.time = "10:15:32", .distance = {"1234", "0", "0", "0"}});
    const UnendedRow rows[] = {
        {"a whole day", day, 2},
        {"a data line cut in its slots", day + cut.substr(0, cut.size() - 40), 2},
        {"a data line cut after its distance's first digits", day + cut.substr(0, cut.find("1234") + 2), 2},
        {"a data line cut before its carriage return", day + cut.substr(0, cut.size() - 2), 2},
        {"a data line cut before its line feed", day + cut.substr(0, cut.size() - 1), 2},
        {"the data line whole", day + cut, 3},
        {"a cut line that would not read", day + "05/03/14,10:1", 2},
        {"a cut line that does not decode", day + "caf\xc3", 2},
        {"an empty file", "", 0},
        {"a line feed only", "\n", 0},
        {"the preamble only", preamble, 0},
        {"the preamble and a cut header", preamble + headerLine().substr(0, 60), 0},
        {"a cut first line", preamble.substr(0, 20), 0},
        {"a header and no reading", preamble + headerLine(), 0},
    };
    for (const UnendedRow& row : rows)
        for (const ColumnSet columns : {ColumnSet::Warnings, ColumnSet::Flashes, ColumnSet::All}) {
            EXPECT_EQ(errorOf(row.bytes, columns), "no error") << row.name;
            EXPECT_EQ(parse(row.bytes, columns).readingCount, row.readings) << row.name;
        }
    // Whole lines fail as they did: data lines without a header, a line that does not decode.
    EXPECT_NE(errorOf(preamble + dataLine(Reading{}), ColumnSet::Warnings).find("no header"), std::string::npos);
    EXPECT_NE(errorOf(preamble + "caf\xc3\n", ColumnSet::Warnings).find("line 3: the text"), std::string::npos);
}

TEST(RecordParser, DecodesInTheLocaleEncoding)
{
    const std::string latin1Comment = headerLine() + "Site: K\xF6ln\r\n" + dataLine(Reading{});
    EXPECT_THROW(parseRecords(latin1Comment, TextEncoding::utf8(), ColumnSet::Warnings, dayStart, dayEnd),
                 Failure);
    EXPECT_NO_THROW(
        parseRecords(latin1Comment, TextEncoding::named("ISO-8859-1"), ColumnSet::Warnings, dayStart, dayEnd));
}

} // namespace
} // namespace kep
