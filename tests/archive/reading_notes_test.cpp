// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/record_reader.h"
#include "test_support/archive_text.h"
#include "test_support/files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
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
