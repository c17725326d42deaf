// SPDX-License-Identifier: GPL-3.0-or-later
// The safety log on a small hand-made archive whose every cell is worked out
// on paper below, and the rules' edges on readings given directly.

#include "safety/episode_columns.h"
#include "safety/safety_log_files.h"

#include "archive/failure.h"
#include "archive/record_reader.h"
#include "archive/text_numbers.h"
#include "report/storm_report.h"
#include "test_support/files.h"
#include "test_support/archive_files.h"
#include "test_support/series.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kep {
namespace {

using test::ArchiveLine;

std::string twoDigits(int n)
{
    return std::string(1, char('0' + n / 10)) + char('0' + n % 10);
}

// Readings at `level` every `step` minutes from `from` up to `to` (minutes of the day), without a flash.
std::vector<ArchiveLine> every(const std::string& date, int from, int to, int step, const std::string& level)
{
    std::vector<ArchiveLine> lines;
    for (int minute = from; minute <= to; minute += step)
        lines.push_back({date, twoDigits(minute / 60) + ':' + twoDigits(minute % 60) + ":00", level});
    return lines;
}

ArchiveLine flashLine(const std::string& date, const std::string& time, const std::string& level,
                      std::array<std::string, 4> distance, std::array<std::string, 4> direction)
{
    return {date, time, level, std::move(distance), std::move(direction)};
}

int at(int hour, int minute)
{
    return hour * 60 + minute;
}

// The archive of the night from 4 to 5 March; each file's lines in time order:
//
//   21:30 L1 15 km (200): a stop begins before the window, read from 21:30 (22:00 - W)
//   21:34 L1, 21:38 L2
//   21:40 L2 12 km (210): its all-clear moves to 22:10
//   21:44 to 22:08 L2 every 4 minutes
//   22:10 L3 30 km: not close
//   22:14, 22:18 L3
//   22:20 L3 18.52 km (230), exactly R: a second stop, all-clear 22:50
//   22:24 to 22:48 L3
//   22:50 L3 5 km (240): exactly W after: a third stop
//   22:54 to 23:18 L3
//   23:19:59 L3 8 km (250): W - 1 s after: the same stop
//   23:22 to 23:42 L3
//   23:45 L3 3 km (260) and 2 km (265): the closest
//   23:48 to 23:56 L3
//   23:58 L3 10 km (270)
//   5 March
//   00:00 to 00:08 L3
//   00:10 L3 17 km (280) and 16 km (290): the last close flashes, all-clear 00:40
//   00:14 L3, then nothing until 00:24: a gap inside the wait, the level changes in it
//   00:24 to 00:56 L1
//   01:00 to 01:28 L0, with 18.53 km at 01:12 (just beyond R)
//   01:30 to 02:42 L2
//   02:45 L2 9 km (300): a stop still open at the window's end (all-clear 03:15)
//   02:48 to 02:56 L2
//   03:00 L1: the window's end, holds nothing
//   03:05 L3 1 km: after the window, not read
const std::vector<test::ArchiveFile> archive = [] {
    const std::string d4 = "04/03/14", d5 = "05/03/14";
    std::vector<ArchiveLine> fourth{flashLine(d4, "21:30:00", "1", {"1500", "0", "0", "0"}, {"200", "0", "0", "0"}),
                                    {d4, "21:34:00", "1"},
                                    {d4, "21:38:00", "2"},
                                    flashLine(d4, "21:40:00", "2", {"1200", "0", "0", "0"}, {"210", "0", "0", "0"})};
    const auto append = [](std::vector<ArchiveLine>& to, const std::vector<ArchiveLine>& lines) {
        to.insert(to.end(), lines.begin(), lines.end());
    };
    append(fourth, every(d4, at(21, 44), at(22, 8), 4, "2"));
    fourth.push_back(flashLine(d4, "22:10:00", "3", {"3000", "0", "0", "0"}, {"220", "0", "0", "0"}));
    append(fourth, every(d4, at(22, 14), at(22, 18), 4, "3"));
    fourth.push_back(flashLine(d4, "22:20:00", "3", {"1852", "0", "0", "0"}, {"230", "0", "0", "0"}));
    append(fourth, every(d4, at(22, 24), at(22, 48), 4, "3"));
    fourth.push_back(flashLine(d4, "22:50:00", "3", {"500", "0", "0", "0"}, {"240", "0", "0", "0"}));
    append(fourth, every(d4, at(22, 54), at(23, 18), 4, "3"));
    fourth.push_back(flashLine(d4, "23:19:59", "3", {"800", "0", "0", "0"}, {"250", "0", "0", "0"}));
    append(fourth, every(d4, at(23, 22), at(23, 42), 4, "3"));
    fourth.push_back(flashLine(d4, "23:45:00", "3", {"300", "200", "0", "0"}, {"260", "265", "0", "0"}));
    append(fourth, every(d4, at(23, 48), at(23, 56), 4, "3"));
    fourth.push_back(flashLine(d4, "23:58:00", "3", {"1000", "0", "0", "0"}, {"270", "0", "0", "0"}));

    std::vector<ArchiveLine> fifth = every(d5, at(0, 0), at(0, 8), 4, "3");
    fifth.push_back(flashLine(d5, "00:10:00", "3", {"1700", "1600", "0", "0"}, {"280", "290", "0", "0"}));
    append(fifth, every(d5, at(0, 14), at(0, 14), 4, "3"));
    append(fifth, every(d5, at(0, 24), at(0, 56), 4, "1"));
    append(fifth, every(d5, at(1, 0), at(1, 8), 4, "0"));
    fifth.push_back(flashLine(d5, "01:12:00", "0", {"1853", "0", "0", "0"}, {"315", "0", "0", "0"}));
    append(fifth, every(d5, at(1, 16), at(1, 28), 4, "0"));
    append(fifth, every(d5, at(1, 30), at(2, 42), 4, "2"));
    fifth.push_back(flashLine(d5, "02:45:00", "2", {"900", "0", "0", "0"}, {"300", "0", "0", "0"}));
    append(fifth, every(d5, at(2, 48), at(2, 56), 4, "2"));
    fifth.push_back({d5, "03:00:00", "1"});
    fifth.push_back(flashLine(d5, "03:05:00", "3", {"100", "0", "0", "0"}, {"310", "0", "0", "0"}));
    return std::vector<test::ArchiveFile>{{"KEP_DATA_040314.CSV", fourth}, {"KEP_DATA_050314.CSV", fifth}};
}();

// Window 22:00 on the 4th to 03:00 on the 5th; R 18.52 km, W 30 min, G 5 min.
//
// Stops: 21:30 to 22:10 (two flashes, waited without a gap); 22:20 to 22:50
// (one, at R); 22:50 to 00:40 (seven: 5, 8, 3 and 2, 10, 17 and 16 km; the
// gap from 00:14 to 00:24 lies in its wait); 02:45, open.
const std::vector<std::string> episodeRows = {
    "1,2014-03-04 21:30:00,2014-03-04 21:40:00,2014-03-04 22:10:00,2400,2,12.0,2014-03-04 21:40:00,210,200,210,1,"
    "closed",
    "2,2014-03-04 22:20:00,2014-03-04 22:20:00,2014-03-04 22:50:00,1800,1,18.52,2014-03-04 22:20:00,230,230,230,1,"
    "closed",
    "3,2014-03-04 22:50:00,2014-03-05 00:10:00,2014-03-05 00:40:00,6600,7,2.0,2014-03-04 23:45:00,265,240,290,0,closed",
    "4,2014-03-05 02:45:00,2014-03-05 02:45:00,,,1,9.0,2014-03-05 02:45:00,300,300,300,1,open",
};

// Periods, held from the readings from 22:00: level 2 to 22:10 (600 s), level
// 3 to the gap at 00:14 (7440 s), across midnight; level 1 from 00:24 to the
// level 0 at 01:00; level 2 from 01:30 to the window's end.
const std::vector<std::string> periodRows = {
    "1,2014-03-04 22:00:00,2014-03-05 00:14:00,8040,3,0,600,7440",
    "2,2014-03-05 00:24:00,2014-03-05 01:00:00,2160,1,2160,0,0",
    "3,2014-03-05 01:30:00,2014-03-05 03:00:00,5400,2,0,5400,0",
};

class HandMadeNight : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QStringList names = test::writeArchiveFiles(dir.path(), archive);
        readings = readArchive(dir.path() + "/", names, TextEncoding::utf8(), ColumnSet::Both,
                               readingStart(t_start, rule), t_end);
    }

    QTemporaryDir dir;
    const Instant t_start = *instantOf({2014, 3, 4, 22, 0, 0});
    const Instant t_end = *instantOf({2014, 3, 5, 3, 0, 0});
    const SafetyRule rule;
    ArchiveSeries readings;
};

TEST_F(HandMadeNight, FilesCellByCell)
{
    const SafetyLog log = writeSafetyLog(readings, t_start, t_end, rule, dir.path());
    EXPECT_EQ(log.episodes.size(), episodeRows.size());
    EXPECT_EQ(log.periods.size(), periodRows.size());

    std::vector<std::string> episodes{"episode,start,last_close_flash,all_clear,duration_s,close_flashes,closest_km,"
                                      "closest_time,closest_direction,first_direction,last_direction,verified,state"};
    episodes.insert(episodes.end(), episodeRows.begin(), episodeRows.end());
    EXPECT_EQ(test::crlfLines(dir.filePath("KEP5XX_stop_episodes_04-03-2014.csv")), episodes);
    std::vector<std::string> periods{"period,start,end,duration_s,peak_level,caution_s,warning_s,alert_s"};
    periods.insert(periods.end(), periodRows.begin(), periodRows.end());
    EXPECT_EQ(test::crlfLines(dir.filePath("KEP5XX_warning_periods_04-03-2014.csv")), periods);
}

// The last close flash, which the live view shows, is the highest close slot of the last reading holding one.
TEST_F(HandMadeNight, LastCloseFlashes)
{
    std::vector<std::string> last;
    for (const StopEpisode& e : stopEpisodes(readings, t_start, t_end, rule))
        last.push_back(formatInstant(e.lastCloseFlash, "%H:%M:%S ").toStdString() + formatShortest(e.lastKm) + " km "
                       + formatWhole(e.lastDirection));
    EXPECT_EQ(last, (std::vector<std::string>{"21:40:00 12.0 km 210", "22:20:00 18.52 km 230", "00:10:00 16.0 km 290",
                                              "02:45:00 9.0 km 300"}));
}

// The report counts the same stops, to the window's end while open, and the
// one begun before the window on its first day; the periods' levels add up
// to the report's (its readings fall on midnight).
TEST_F(HandMadeNight, TheReportCountsTheSameStops)
{
    const StormReport report = countStorm(readings, t_start, t_end, rule);
    ASSERT_EQ(report.dayCount(), 2);
    // 600 + 1800 + 4200 on the 4th; 2400 + 900 on the 5th.
    EXPECT_EQ(report.day(0).stop_s, 6600);
    EXPECT_EQ(report.day(1).stop_s, 3300);
    EXPECT_EQ(report.day(0).episodes, 3);
    EXPECT_EQ(report.day(1).episodes, 1);

    std::array<std::int64_t, 3> levels{};
    for (const WarningPeriod& period : warningPeriods(readings, t_start, t_end, rule.gapMinutes))
        for (std::size_t level = 0; level < 3; ++level)
            levels[level] += period.level_s[level];
    EXPECT_EQ(levels, report.total().level_s);
}

// Other radii and waits on the same night.
TEST_F(HandMadeNight, RadiusAndWait)
{
    struct Case {
        const char* name;
        SafetyRule rule;
        std::vector<std::string> starts;  // of the episodes listed, and their states
    };
    const std::vector<Case> cases = {
        {"radius 9.26: five flashes are close", {.radiusKm = 9.26},
         {"2014-03-04 22:50:00 closed", "2014-03-05 02:45:00 open"}},
        {"radius 18.53 takes the flash at 01:12", {.radiusKm = 18.53},
         {"2014-03-04 21:30:00 closed", "2014-03-04 22:20:00 closed", "2014-03-04 22:50:00 closed",
          "2014-03-05 01:12:00 closed", "2014-03-05 02:45:00 open"}},
        {"a wait of 1 minute: every flash alone; the stop before the window ended at 21:41",
         {.waitMinutes = 1},
         {"2014-03-04 22:20:00 closed", "2014-03-04 22:50:00 closed", "2014-03-04 23:19:59 closed",
          "2014-03-04 23:45:00 closed", "2014-03-04 23:58:00 closed", "2014-03-05 00:10:00 closed",
          "2014-03-05 02:45:00 closed"}},
        {"a wait of 90 minutes joins every stop before 02:45",
         {.waitMinutes = 90},
         {"2014-03-04 21:30:00 closed", "2014-03-05 02:45:00 open"}},
    };
    for (const Case& c : cases) {
        const ArchiveSeries longer = readArchive(dir.path() + "/", {"KEP_DATA_040314.CSV", "KEP_DATA_050314.CSV"},
                                                 TextEncoding::utf8(), ColumnSet::Both, readingStart(t_start, c.rule),
                                                 t_end);
        std::vector<std::string> starts;
        for (const StopEpisode& e : stopEpisodes(longer, t_start, t_end, c.rule))
            starts.push_back(formatInstant(e.start, "%Y-%m-%d %H:%M:%S").toStdString()
                             + (e.open() ? " open" : " closed"));
        EXPECT_EQ(starts, c.starts) << c.name;
    }
}

// ---- The rules' edges, on readings given directly ----

Instant on5th(int hour, int minute, int second = 0)
{
    return test::march2014(5, hour, minute, second);
}

template <typename Cells>
std::string joined(const Cells& cells)
{
    std::string text = cells[0];
    for (std::size_t c = 1; c < cells.size(); ++c)
        text += "," + cells[c];
    return text;
}

struct EpisodeCase {
    const char* name;
    std::vector<LevelRun> runs;
    std::vector<test::FlashReading> flashes;
    std::vector<std::string> rows;
};

TEST(StopEpisodes, Edges)
{
    // Window 10:00 to 12:00 on the 5th; R 18.52 km, W 30 min, G 5 min. A reading every minute unless said.
    const LevelRun everyMinute{on5th(9, 0), 181, 60, 0};
    const std::vector<EpisodeCase> cases = {
        {"an all-clear exactly at the window's start: not listed", {everyMinute},
         {{{2014, 3, 5, 9, 30, 0}, {500, 0, 0, 0}, {1, 0, 0, 0}}}, {}},
        {"an all-clear a second into the window: listed", {everyMinute, {on5th(9, 30, 1), 1, 0, 0}},
         {{{2014, 3, 5, 9, 30, 1}, {500, 0, 0, 0}, {1, 0, 0, 0}}},
         {"1,2014-03-05 09:30:01,2014-03-05 09:30:01,2014-03-05 10:00:01,1800,1,5.0,2014-03-05 09:30:01,1,1,1,1,"
          "closed"}},
        {"a close flash at the window's end: not listed", {everyMinute},
         {{{2014, 3, 5, 12, 0, 0}, {500, 0, 0, 0}, {1, 0, 0, 0}}}, {}},
        {"a gap ending at the last close flash and one starting at the all-clear: verified",
         {{on5th(10, 0), 1, 0, 0}, {on5th(10, 20), 31, 60, 0}, {on5th(11, 0), 1, 0, 0}},
         {{{2014, 3, 5, 10, 20, 0}, {500, 0, 0, 0}, {1, 0, 0, 0}}},
         {"1,2014-03-05 10:20:00,2014-03-05 10:20:00,2014-03-05 10:50:00,1800,1,5.0,2014-03-05 10:20:00,1,1,1,1,"
          "closed"}},
        {"a gap a minute before the all-clear: unverified",
         {{on5th(10, 0), 1, 0, 0}, {on5th(10, 20), 30, 60, 0}, {on5th(10, 55), 1, 0, 0}},
         {{{2014, 3, 5, 10, 20, 0}, {500, 0, 0, 0}, {1, 0, 0, 0}}},
         {"1,2014-03-05 10:20:00,2014-03-05 10:20:00,2014-03-05 10:50:00,1800,1,5.0,2014-03-05 10:20:00,1,1,1,0,"
          "closed"}},
        {"readings ending before the all-clear, the window going on: open", {{on5th(10, 0), 21, 60, 0}},
         {{{2014, 3, 5, 10, 10, 0}, {500, 0, 0, 0}, {1, 0, 0, 0}}},
         {"1,2014-03-05 10:10:00,2014-03-05 10:10:00,,,1,5.0,2014-03-05 10:10:00,1,1,1,1,open"}},
        {"several slots: the first reading's lowest close slot, the last one's highest, the first closest",
         {everyMinute},
         {{{2014, 3, 5, 10, 0, 0}, {3000, 800, 600, 0}, {10, 20, 30, 0}},
          {{2014, 3, 5, 10, 5, 0}, {700, 600, 2500, 0}, {50, 60, 70, 0}}},
         {"1,2014-03-05 10:00:00,2014-03-05 10:05:00,2014-03-05 10:35:00,2100,4,6.0,2014-03-05 10:00:00,30,20,60,1,"
          "closed"}},
        {"in time order, of one second in reading order", {everyMinute, {on5th(10, 0), 1, 0, 0}},
         {{{2014, 3, 5, 10, 5, 0}, {500, 0, 0, 0}, {300, 0, 0, 0}},
          {{2014, 3, 5, 10, 0, 0}, {900, 0, 0, 0}, {100, 0, 0, 0}},
          {{2014, 3, 5, 10, 0, 0}, {900, 0, 0, 0}, {200, 0, 0, 0}}},
         {"1,2014-03-05 10:00:00,2014-03-05 10:05:00,2014-03-05 10:35:00,2100,3,5.0,2014-03-05 10:05:00,300,100,300,1,"
          "closed"}},
        {"a negative distance is a close flash", {everyMinute},
         {{{2014, 3, 5, 10, 0, 0}, {-50, 0, 0, 0}, {7, 0, 0, 0}}},
         {"1,2014-03-05 10:00:00,2014-03-05 10:00:00,2014-03-05 10:30:00,1800,1,-0.5,2014-03-05 10:00:00,7,7,7,1,"
          "closed"}},
    };
    for (const EpisodeCase& c : cases) {
        std::vector<std::string> rows;
        const auto episodes = stopEpisodes(test::seriesOf(c.runs, c.flashes), on5th(10, 0), on5th(12, 0), SafetyRule{});
        for (std::size_t i = 0; i < episodes.size(); ++i)
            rows.push_back(joined(stopEpisodeCells(i + 1, episodes[i])));
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

// The list of columns and the cells agree: each cell in its column's unit,
// empty only where an open episode has no all-clear and no duration.
TEST(EpisodeColumns, EachCellIsInItsColumnsUnit)
{
    StopEpisode closed;
    closed.start = on5th(10, 0);
    closed.lastCloseFlash = on5th(10, 5);
    closed.allClear = on5th(10, 35);
    StopEpisode open = closed;
    open.allClear.reset();
    for (const EpisodeColumnName& column : episodeColumns) {
        for (const StopEpisode* episode : {&closed, &open}) {
            const EpisodeCell cell = episodeCell(column.column, 7, *episode);
            EXPECT_EQ(cell.unit, column.unit) << column.name;
            const bool none = episode->open()
                              && (column.column == EpisodeColumn::AllClear || column.column == EpisodeColumn::Duration);
            EXPECT_EQ(cell.empty, none) << column.name << (episode->open() ? ", open" : ", closed");
        }
    }
    EXPECT_EQ(episodeCell(EpisodeColumn::Number, 7, closed).whole, 7);
    EXPECT_EQ(episodeCell(EpisodeColumn::Duration, 7, closed).whole, 2100);
    EXPECT_EQ(episodeCell(EpisodeColumn::State, 7, open).whole, 1);
    EXPECT_EQ(stopEpisodeColumns.size(), episodeColumns.size());
}

struct PeriodCase {
    const char* name;
    std::vector<LevelRun> runs;
    std::vector<std::string> rows;
};

TEST(WarningPeriods, Edges)
{
    // Window 10:00 to 11:00 on the 5th, G 5 min.
    const std::vector<PeriodCase> cases = {
        {"a reading before the window holds nothing in it",
         {{on5th(9, 58), 1, 0, 3}, {on5th(10, 2), 29, 120, 1}},
         {"1,2014-03-05 10:02:00,2014-03-05 11:00:00,3480,1,3480,0,0"}},
        {"levels 1 to 3 that touch are one period, level 0 ends it, a reading at the end holds nothing",
         {{on5th(10, 0), 10, 60, 1}, {on5th(10, 10), 10, 60, 3}, {on5th(10, 20), 10, 60, 0},
          {on5th(10, 30), 30, 60, 2}, {on5th(11, 0), 1, 0, 3}},
         {"1,2014-03-05 10:00:00,2014-03-05 10:20:00,1200,3,600,0,600",
          "2,2014-03-05 10:30:00,2014-03-05 11:00:00,1800,2,0,1800,0"}},
        {"a gap ends a period, the level the same on both sides",
         {{on5th(10, 0), 11, 60, 2}, {on5th(10, 20), 41, 60, 2}},
         {"1,2014-03-05 10:00:00,2014-03-05 10:10:00,600,2,0,600,0",
          "2,2014-03-05 10:20:00,2014-03-05 11:00:00,2400,2,0,2400,0"}},
        {"an interval of exactly G holds", {{on5th(10, 0), 3, 300, 1}},
         {"1,2014-03-05 10:00:00,2014-03-05 10:10:00,600,1,600,0,0"}},
        {"no reading, no period", {}, {}},
    };
    for (const PeriodCase& c : cases) {
        std::vector<std::string> rows;
        const auto periods = warningPeriods(test::seriesOf(c.runs), on5th(10, 0), on5th(11, 0), 5);
        for (std::size_t i = 0; i < periods.size(); ++i)
            rows.push_back(joined(warningPeriodCells(i + 1, periods[i])));
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

TEST(SafetyLog, RefusesWhatItCannotCount)
{
    ArchiveSeries warningsOnly;
    warningsOnly.readingCount = 1;
    warningsOnly.datelist = {on5th(10, 0)};
    warningsOnly.warning_indi = {1};
    warningsOnly.warning_flag = {0};
    EXPECT_THROW(safetyLog(warningsOnly, on5th(10, 0), on5th(11, 0), SafetyRule{}), Failure);
    for (const SafetyRule& rule : {SafetyRule{.radiusKm = 0}, SafetyRule{.waitMinutes = 0},
                                   SafetyRule{.waitMinutes = 1441}, SafetyRule{.gapMinutes = 0}})
        EXPECT_THROW(safetyLog(ArchiveSeries{}, on5th(10, 0), on5th(11, 0), rule), Failure);
    EXPECT_THROW(safetyLog(ArchiveSeries{}, on5th(11, 0), on5th(10, 0), SafetyRule{}), Failure);
}

TEST(SafetyLogFiles, AFolderThatIsNotThereIsNamed)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing");
    try {
        writeSafetyLogFiles(SafetyLog{}, missing, on5th(10, 0));
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_NE(std::string(failure.what()).find(QDir::toNativeSeparators(missing + "/KEP5XX_stop_episodes_05-03-2014.csv").toStdString()),
                  std::string::npos)
            << failure.what();
    }
    EXPECT_FALSE(QDir(missing).exists());
}

} // namespace
} // namespace kep
