// SPDX-License-Identifier: GPL-3.0-or-later
// The storm report on a small hand-made archive whose every cell is worked
// out on paper below, for three gap lengths.

#include "report/storm_report_file.h"

#include "archive/record_reader.h"
#include "test_support/archive_text.h"
#include "test_support/files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace kep {
namespace {

struct Line {
    const char* date;
    const char* time;
    const char* level;
    std::array<const char*, 4> distance{"0", "0", "0", "0"};
    std::array<const char*, 4> direction{"0", "0", "0", "0"};
};

std::string dataLine(const Line& line)
{
    test::Reading r;
    r.date = line.date;
    r.time = line.time;
    r.level = line.level;
    std::copy(line.distance.begin(), line.distance.end(), r.distance.begin());
    std::copy(line.direction.begin(), line.direction.end(), r.direction.begin());
    return test::dataLine(r);
}

struct File {
    const char* name;
    std::vector<Line> lines;
};

// Read in this order: the 5th, the 4th, the 6th, then a second file of the 5th.
const std::vector<File> archive = {
    {"KEP_DATA_050314.CSV",
     {
         {"05/03/14", "00:02:00", "3", {"926", "0", "0", "0"}, {"10", "0", "0", "0"}},
         {"05/03/14", "00:04:00", "0", {"0", "0", "0", "1852"}, {"0", "0", "0", "40"}},
         {"05/03/14", "00:04:00", "2"},
         {"05/03/14", "00:06:00", "1", {"3704", "5556", "8334", "0"}, {"100", "200", "300", "0"}},
         {"05/03/14", "00:08:00", "1", {"8335", "926", "927", "0"}, {"5", "6", "8", "0"}},
         {"05/03/14", "00:10:00", "1", {"0", "500", "500", "0"}, {"0", "20.7", "30", "0"}},
         {"05/03/14", "00:12:00", "1", {"500", "0", "0", "0"}, {"99", "0", "0", "0"}},
         {"05/03/14", "23:50:00", "2"},
     }},
    {"KEP_DATA_040314.CSV",
     {
         {"04/03/14", "22:59:59", "3", {"100", "0", "0", "0"}, {"1", "0", "0", "0"}},
         {"04/03/14", "23:10:00", "1"},
         {"04/03/14", "23:12:00", "1"},
         {"04/03/14", "23:14:00", "2"},
         {"04/03/14", "23:58:00", "3"},
     }},
    {"KEP_DATA_060314.CSV",
     {
         {"06/03/14", "00:20:00", "0"},
         {"06/03/14", "00:21:00", "2", {"0", "0", "2000", "0"}, {"0", "0", "1e20", "0"}},
         {"06/03/14", "01:00:00", "1"},
         {"06/03/14", "01:00:01", "3", {"300", "0", "0", "0"}, {"1", "0", "0", "0"}},
     }},
    {"KEP_DATA_050314.CSV.bak",
     {
         {"05/03/14", "00:06:00", "3", {"3704", "0", "0", "0"}, {"111", "0", "0", "0"}},
     }},
};

// The window: 4 March 23:00 to 6 March 01:00, 93,600 seconds. In time order,
// with the reading that holds each second (of one second, the last read):
//
//   23:00 start   600 s to 23:10: a gap at the window's start
//   23:10 L1      120 s        23:12 L1   120 s
//   23:14 L2      2640 s to 23:58: a gap; the level changes inside it
//   23:58 L3      240 s, across midnight: 120 s on the 4th, 120 s on the 5th
//   00:02 L3      120 s, flash 9.26 km (ring 1's edge)
//   00:04 L0, L2  0 s and 120 s, flash 18.52 km in slot 4 only
//   00:06 L1, L3  0 s and 120 s (the second from the other file of the 5th),
//                 flashes 37.04, 55.56, 83.34 and 37.04 km (edges)
//   00:08 L1      120 s, flashes 83.35, 9.26, 9.27 km
//   00:10 L1      120 s, flashes 5 km in slots 2 and 3: the closest (slot 2, direction 20.7)
//   00:12 L1      85,080 s to 23:50: a gap; flash 5 km again, later
//   23:50 L2      1800 s to 00:20 on the 6th: a gap across midnight
//   00:20 L0      60 s
//   00:21 L2      2340 s to 01:00: a gap; flash 20 km, direction 1e20 written in full
//   01:00 L1      0 s to the window's end
//
// Readings at 22:59:59 and 01:00:01 lie outside the window.
const std::string columns = "day,readings,covered_s,gaps,longest_gap_s,caution_s,warning_s,alert_s,flashes,km_0_9.26,"
                            "km_9.26_18.52,km_18.52_37.04,km_37.04_55.56,km_55.56_83.34,km_83.34_up,closest_km,"
                            "closest_time,closest_direction";

struct GapCase {
    int gapMinutes;
    std::vector<std::string> rows;  // after the header
};

const std::vector<GapCase> gapCases = {
    // Every interval of 120 s or 240 s holds.
    {5,
     {"2014-03-04,4,360,2,2640,240,0,120,0,0,0,0,0,0,0,,,",
      "2014-03-05,9,720,2,85080,240,120,360,12,5,2,2,1,1,1,5.0,00:10:00,20",
      "2014-03-06,3,60,1,2340,0,0,0,1,0,0,1,0,0,0,20.0,00:21:00,100000000000000000000",
      "total,16,1140,5,85080,480,120,480,13,5,2,3,1,1,1,5.0,2014-03-05 00:10:00,20"}},
    // 120 s is exactly the limit and holds; the 240 s across midnight is a gap.
    {2,
     {"2014-03-04,4,240,3,2640,240,0,0,0,0,0,0,0,0,0,,,",
      "2014-03-05,9,600,2,85080,240,120,240,12,5,2,2,1,1,1,5.0,00:10:00,20",
      "2014-03-06,3,60,1,2340,0,0,0,1,0,0,1,0,0,0,20.0,00:21:00,100000000000000000000",
      "total,16,900,6,85080,480,120,240,13,5,2,3,1,1,1,5.0,2014-03-05 00:10:00,20"}},
    // Only the 60 s from 00:20 holds; every interval of 120 s is a gap.
    {1,
     {"2014-03-04,4,0,5,2640,0,0,0,0,0,0,0,0,0,0,,,",
      "2014-03-05,9,0,7,85080,0,0,0,12,5,2,2,1,1,1,5.0,00:10:00,20",
      "2014-03-06,3,60,1,2340,0,0,0,1,0,0,1,0,0,0,20.0,00:21:00,100000000000000000000",
      "total,16,60,13,85080,0,0,0,13,5,2,3,1,1,1,5.0,2014-03-05 00:10:00,20"}},
};

std::vector<std::string> splitAt(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + separator.size())
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

std::string contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<unreadable>");
}

TEST(StormReport, HandMadeArchiveCellByCell)
{
    QTemporaryDir dir;
    QStringList names;
    for (const File& file : archive) {
        std::string bytes = "KEP-5XX log\r\n" + test::headerLine();
        for (const Line& line : file.lines)
            bytes += dataLine(line);
        test::writeFile(dir.filePath(file.name), QByteArray::fromStdString(bytes));
        names << file.name;
    }
    const Instant t_start = *instantOf({2014, 3, 4, 23, 0, 0});
    const Instant t_end = *instantOf({2014, 3, 6, 1, 0, 0});
    const ArchiveSeries series =
        readArchive(dir.path() + "/", names, TextEncoding::utf8(), ColumnSet::Both, t_start, t_end);

    const std::vector<std::string> columnNames = splitAt(columns, ",");
    for (const GapCase& gapCase : gapCases) {
        SCOPED_TRACE("gaps over " + std::to_string(gapCase.gapMinutes) + " minutes");
        const StormReport report = writeStormReport(series, t_start, t_end, gapCase.gapMinutes, dir.path());
        EXPECT_EQ(report.dayCount(), 3);

        const std::string text = contentsOf(dir.filePath("KEP5XX_storm_report_04-03-2014.csv"));
        std::vector<std::string> lines = splitAt(text, "\r\n");
        EXPECT_EQ(lines.back(), "") << "the file ends with CRLF";
        lines.pop_back();
        EXPECT_EQ(lines.size(), gapCase.rows.size() + 1);
        EXPECT_EQ(lines.front(), columns);
        for (std::size_t row = 0; row < gapCase.rows.size() && row + 1 < lines.size(); ++row) {
            const std::vector<std::string> expected = splitAt(gapCase.rows[row], ",");
            const std::vector<std::string> written = splitAt(lines[row + 1], ",");
            EXPECT_EQ(written.size(), expected.size()) << lines[row + 1];
            for (std::size_t c = 0; c < std::min(expected.size(), written.size()); ++c)
                EXPECT_EQ(written[c], expected[c]) << expected[0] << ", " << columnNames[c];
        }
    }
}

} // namespace
} // namespace kep
