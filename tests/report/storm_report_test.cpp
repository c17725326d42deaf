// SPDX-License-Identifier: GPL-3.0-or-later
// The storm report on a small hand-made archive whose every cell is worked
// out on paper below, for three gap lengths.

#include "report/storm_report_file.h"

#include "archive/record_reader.h"
#include "test_support/files.h"
#include "test_support/archive_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace kep {
namespace {

using test::ArchiveFile;

// Read in this order: the 5th, the 4th, the 6th, then a second file of the 5th.
const std::vector<ArchiveFile> archive = {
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

// The window: 4 March 23:00 to 6 March 01:00, 93,600 seconds, read from 22:30
// (30 minutes before, the default wait). Each day is a stretch of its own;
// in time order, with the reading that holds each second (of one second, the
// last read), for gaps over 5 minutes:
//
//   4th, 23:00 to 24:00
//   23:00 start   600 s to 23:10: a gap at the window's start
//   23:10 L1      120 s        23:12 L1   120 s
//   23:14 L2      2640 s to 23:58: a gap; the level changes inside it
//   23:58 L3      120 s to midnight, where the day's stretch ends
//   5th, 00:00 to 24:00
//   00:00 start   120 s to 00:02, held by none (the 4th's reading holds up to midnight only)
//   00:02 L3      120 s, flash 9.26 km (ring 1's edge)
//   00:04 L0, L2  120 s at level 2, flash 18.52 km in slot 4 only
//   00:06 L1, L3  120 s at level 3 (the second from the other file of the 5th),
//                 flashes 37.04, 55.56, 83.34 and 37.04 km (edges)
//   00:08 L1      120 s, flashes 83.35, 9.26, 9.27 km
//   00:10 L1      120 s, flashes 5 km in slots 2 and 3: the closest (slot 2, direction 20.7)
//   00:12 L1      85,080 s to 23:50: a gap; flash 5 km again, later
//   23:50 L2      600 s to midnight: a gap
//   6th, 00:00 to 01:00
//   00:00 start   1200 s to 00:20: a gap
//   00:20 L0      60 s
//   00:21 L2      2340 s to 01:00: a gap; flash 20 km, direction 1e20 written in full
//
// The reading at 01:00:00 is the window's end and is not counted; 22:59:59
// and 01:00:01 lie outside.
//
// Stops (within 18.52 km, all-clear 30 minutes after the last): the 1 km
// flash at 22:59:59 on the 4th starts one before the window, all-clear
// 23:29:59: 1799 s inside, counted on the first day. The flashes from 00:02
// to 00:12 on the 5th (9.26, 18.52 at the radius, 9.26, 9.27, 5, 5, 5 km)
// make the second, 00:02 to 00:42: 2400 s. 37.04 km and farther stop nothing.
const std::string columns = "day,readings,covered_s,uncovered_s,gaps,longest_gap_s,caution_s,warning_s,alert_s,"
                            "stop_s,episodes,flashes,km_0_9.26,km_9.26_18.52,km_18.52_37.04,km_37.04_55.56,"
                            "km_55.56_83.34,km_83.34_up,closest_km,closest_time,closest_direction";

struct GapCase {
    int gapMinutes;
    std::vector<std::string> rows;  // after the header
};

const std::vector<GapCase> gapCases = {
    // Every interval of 120 s holds.
    {5,
     {"2014-03-04,4,360,3240,2,2640,240,0,120,1799,1,0,0,0,0,0,0,0,,,",
      "2014-03-05,9,600,85800,2,85080,240,120,240,2400,1,12,5,2,2,1,1,1,5.0,00:10:00,20",
      "2014-03-06,2,60,3540,2,2340,0,0,0,0,0,1,0,0,1,0,0,0,20.0,00:21:00,100000000000000000000",
      "total,15,1020,92580,6,85080,480,120,360,4199,2,13,5,2,3,1,1,1,5.0,2014-03-05 00:10:00,20"}},
    // 120 s is exactly the limit and holds: as for 5 minutes, since midnight cuts the 240 s from 23:58.
    {2,
     {"2014-03-04,4,360,3240,2,2640,240,0,120,1799,1,0,0,0,0,0,0,0,,,",
      "2014-03-05,9,600,85800,2,85080,240,120,240,2400,1,12,5,2,2,1,1,1,5.0,00:10:00,20",
      "2014-03-06,2,60,3540,2,2340,0,0,0,0,0,1,0,0,1,0,0,0,20.0,00:21:00,100000000000000000000",
      "total,15,1020,92580,6,85080,480,120,360,4199,2,13,5,2,3,1,1,1,5.0,2014-03-05 00:10:00,20"}},
    // Only the 60 s from 00:20 holds; every interval of 120 s is a gap, the
    // 5th's first two minutes too. The stops need no reading.
    {1,
     {"2014-03-04,4,0,3600,5,2640,0,0,0,1799,1,0,0,0,0,0,0,0,,,",
      "2014-03-05,9,0,86400,8,85080,0,0,0,2400,1,12,5,2,2,1,1,1,5.0,00:10:00,20",
      "2014-03-06,2,60,3540,2,2340,0,0,0,0,0,1,0,0,1,0,0,0,20.0,00:21:00,100000000000000000000",
      "total,15,60,93540,15,85080,0,0,0,4199,2,13,5,2,3,1,1,1,5.0,2014-03-05 00:10:00,20"}},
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

TEST(StormReport, HandMadeArchiveCellByCell)
{
    QTemporaryDir dir;
    const QStringList names = test::writeArchiveFiles(dir.path(), archive);
    const Instant t_start = *instantOf({2014, 3, 4, 23, 0, 0});
    const Instant t_end = *instantOf({2014, 3, 6, 1, 0, 0});
    const ArchiveSeries series = readArchive(dir.path() + "/", names, TextEncoding::utf8(), ColumnSet::Both,
                                             readingStart(t_start, SafetyRule{}), t_end);

    const std::vector<std::string> columnNames = splitAt(columns, ",");
    for (const GapCase& gapCase : gapCases) {
        SCOPED_TRACE("gaps over " + std::to_string(gapCase.gapMinutes) + " minutes");
        SafetyRule rule;
        rule.gapMinutes = gapCase.gapMinutes;
        const StormReport report = writeStormReport(series, t_start, t_end, rule, dir.path());
        EXPECT_EQ(report.dayCount(), 3);

        const std::string text = test::fileBytes(dir.filePath("KEP5XX_storm_report_04-03-2014.csv")).toStdString();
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
