// SPDX-License-Identifier: GPL-3.0-or-later
// kep-plot as a whole process: its printed messages and exit status.

#include "test_support/archive_text.h"
#include "test_support/child_process.h"
#include "test_support/files.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kep::test::ChildRun;

class KepPlot : public ::testing::Test {
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        QDir(dir.path()).mkpath("archive");
        QDir(dir.path()).mkpath("out");
        using kep::test::dataLine;
        kep::test::writeFile(dir.filePath("archive/KEP_DATA_050314.CSV"),
                             QByteArray::fromStdString(kep::test::headerLine()
                                                       + dataLine({"05/03/14", "10:15:30", "3", "8", {"1234", "500", "0", "0"}})
                                                       + dataLine({"05/03/14", "10:16:30", "1", "0", {"0", "700", "0", "0"}})));
    }

    ChildRun run(const QStringList& arguments,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        return kep::test::runChild(KEP_PLOT_PATH, arguments, dir.path(), environment);
    }

    QStringList window(const char* start = "2014 03 05 10 00", const char* end = "2014 03 05 12 00")
    {
        return {"--archive", dir.filePath("archive"), "--output", dir.filePath("out"), "--start", start, "--end", end};
    }
};

TEST_F(KepPlot, WarningsSucceed)
{
    const ChildRun r = run(QStringList{"warnings"} + window() + QStringList{"--format", "pdf"});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_EQ(r.lines, QStringList({"Searching for CSV files", "Processing...", "Plotting...", "Plotting complete"}));
    EXPECT_TRUE(QFile::exists(dir.filePath("out/KEP5XX_warning_flags_05-03-2014.pdf")));
    EXPECT_FALSE(QFile::exists(dir.filePath("lastconfig.npy")));  // never touches the settings file
}

// Under cron there is no desktop session: a run that succeeds still prints
// nothing on standard error, so that cron mails only failures.
TEST_F(KepPlot, SuccessIsSilentOnStandardErrorWithoutASession)
{
    QProcessEnvironment cronLike;
    cronLike.insert("HOME", dir.path());
    cronLike.insert("PATH", "/usr/bin:/bin");
    const ChildRun r = run(QStringList{"warnings"} + window(), cronLike);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.errors.toStdString(), "");
}

TEST_F(KepPlot, FlashesSucceedWithCounts)
{
    const ChildRun r = run(QStringList{"flashes"} + window() + QStringList{"--max-range", "6"});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_EQ(r.lines.value(3).toStdString(), "Plotting and csv file complete (3 flashes, 1 plotted)");
    EXPECT_TRUE(QFile::exists(dir.filePath("out/KEP5XX CSV extracted flashes 05-03-2014.csv")));
}

TEST_F(KepPlot, DayReportsAndNamesLikeItsStartAndEnd)
{
    const QStringList folders{"--archive", dir.filePath("archive"), "--output", dir.filePath("out")};
    const ChildRun byDay = run(QStringList{"flashes"} + folders + QStringList{"--day", "2014-03-05"});
    const QString chart = dir.filePath("out/KEP5XX_csv_flashes_with_time_05-03-2014.png");
    ASSERT_TRUE(QFile::remove(chart)) << byDay.errors.toStdString();
    const ChildRun byStartEnd = run(QStringList{"flashes"} + window("2014 03 05 00 00", "2014 03 06 00 00"));
    EXPECT_TRUE(QFile::exists(chart));
    EXPECT_EQ(byDay.exitCode, 0);
    EXPECT_EQ(byDay.lines, byStartEnd.lines);
}

TEST_F(KepPlot, ExitStatusTellsHowTheActionEnded)
{
    struct Row {
        const char* name;
        QStringList arguments;
        int exitCode;
        QString lastLine;
        QString error;  // begins standard error
    };
    const QStringList folders{"--archive", dir.filePath("archive"), "--output", dir.filePath("out")};
    const Row rows[] = {
        {"invalid range", QStringList{"flashes"} + window() + QStringList{"--max-range", "abc"}, 64, "",
         "kep-plot: \"abc\" is no value for --max-range: give a distance in km above 0\n"},
        {"month 13", QStringList{"warnings"} + window("2014 13 05 10 00"), 1, "Invalid start date", ""},
        {"archive folder missing",
         QStringList{"warnings", "--archive", dir.filePath("none"), "--output", dir.filePath("out"), "--start",
                     "2014 03 05 10 00", "--end", "2014 03 05 12 00"},
         2, "Searching for CSV files", "Plot warnings failed: Cannot list the archive folder"},
        {"archive option missing", {"warnings", "--output", dir.filePath("out"), "--day", "today"}, 64, "",
         "kep-plot: the option --archive is missing\nTry 'kep-plot --help'.\n"},
        {"date not five numbers", QStringList{"flashes"} + window("2014 03 05 10"), 64, "",
         "kep-plot: the option --start takes the date and time as five whole numbers separated by spaces, year "
         "month day hour minute, as in \"2014 03 05 10 00\", not \"2014 03 05 10\"\n"},
        {"format", QStringList{"warnings"} + window() + QStringList{"--format", "gif"}, 64, "",
         "kep-plot: \"gif\" is no value for --format"},
        {"two ways to give the window", QStringList{"warnings"} + window() + QStringList{"--day", "today"}, 64, "",
         "kep-plot: give the window one way only"},
        // The archive holds 2014 only.
        {"last hours", QStringList{"warnings"} + folders + QStringList{"--last", "24h"}, 1,
         "Requested dates not found in this folder", "note: searched "},
        {"report, archive folder missing",
         QStringList{"report", "--archive", dir.filePath("none"), "--output", dir.filePath("out"), "--start",
                     "2014 03 05 10 00", "--end", "2014 03 05 12 00"},
         2, "Searching for CSV files", "Storm report failed: Cannot list the archive folder"},
        {"report, output folder missing",
         QStringList{"report", "--archive", dir.filePath("archive"), "--output", dir.filePath("missing"), "--start",
                     "2014 03 05 10 00", "--end", "2014 03 05 12 00"},
         1, "Plot save denied. Check folder permissions", "note: Cannot write the storm report \""},
        {"report, gap of 0 minutes", QStringList{"report"} + window() + QStringList{"--gap-minutes", "0"}, 64, "",
         "kep-plot: \"0\" is no value for --gap-minutes"},
        {"report, gap of 1441 minutes", QStringList{"report"} + window() + QStringList{"--gap-minutes", "1441"}, 64,
         "", "kep-plot: \"1441\" is no value for --gap-minutes"},
        {"report, gap no whole number", QStringList{"report"} + window() + QStringList{"--gap-minutes", "5.0"}, 64,
         "", "kep-plot: \"5.0\" is no value for --gap-minutes"},
        {"report, a chart's option", QStringList{"report"} + window() + QStringList{"--format", "png"}, 64, "",
         "kep-plot: the option --format is not for report"},
        {"warnings, the report's option", QStringList{"warnings"} + window() + QStringList{"--gap-minutes", "5"}, 64,
         "", "kep-plot: the option --gap-minutes is not for warnings"},
    };
    for (const Row& row : rows) {
        const ChildRun r = run(row.arguments);
        EXPECT_EQ(r.exitCode, row.exitCode) << row.name;
        EXPECT_EQ(r.lastLine().toStdString(), row.lastLine.toStdString()) << row.name;
        EXPECT_TRUE(r.errors.toStdString().starts_with(row.error.toStdString()))
            << row.name << ": " << r.errors.toStdString();
        // The reason of an unexpected failure or of a file not written, once; nothing else on standard error.
        if (row.exitCode < 2 && row.error.isEmpty()) {
            EXPECT_EQ(r.errors.toStdString(), "") << row.name;
        }
        if (row.exitCode == 2) {
            EXPECT_EQ(r.errors.count(QLatin1Char('\n')), 1) << row.name << ": " << r.errors.toStdString();
        }
    }
}

// The status lines stay the action's; what to do about them is on standard error.
TEST_F(KepPlot, NotesSayWhatToDo)
{
    kep::test::writeFile(dir.filePath("a file"), "not a folder");
    const QString archive = dir.filePath("archive");
    const struct {
        const char* name;
        QStringList arguments;
        QString lastLine;
        QString errors;
    } rows[] = {
        {"no file for the window",
         {"warnings", "--archive", archive, "--output", dir.filePath("out"), "--day", "2015-01-01"},
         "Requested dates not found in this folder",
         "note: searched 2015-01-01 00:00 to 2015-01-02 00:00; the folder's day files cover 2014-03-05 to "
         "2014-03-05\n"},
        {"output folder missing",
         {"report", "--archive", archive, "--output", dir.filePath("missing"), "--day", "2014-03-05"},
         "Plot save denied. Check folder permissions",
         "note: the output folder " + dir.filePath("missing") + " does not exist\n"},
        {"output folder is a file",
         {"warnings", "--archive", archive, "--output", dir.filePath("a file"), "--day", "2014-03-05"},
         "Plot save denied. Check folder permissions",
         "note: the output folder " + dir.filePath("a file") + " is not a folder\n"},
    };
    for (const auto& row : rows) {
        const ChildRun r = run(row.arguments);
        EXPECT_EQ(r.exitCode, 1) << row.name;
        EXPECT_EQ(r.lastLine().toStdString(), row.lastLine.toStdString()) << row.name;
        EXPECT_TRUE(r.errors.endsWith(row.errors)) << row.name << ": " << r.errors.toStdString();
    }
}

TEST_F(KepPlot, ReportPrintsItsTableAfterTheStatusLines)
{
    // 10:00 to 10:15:30 and 10:16:30 to 12:00 are gaps; the alert holds for the minute between. The
    // three flashes at 10:15:30 lie within 18.52 km: a stop whose all-clear, 10:45:30, no reading
    // reaches, open to the window's end. Three blocks, their blank lines left out here.
    const ChildRun r = run(QStringList{"report"} + window() + QStringList{"--gap-minutes", "5"});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const QStringList expected = {
        "Searching for CSV files",
        "Processing...",
        "Report complete (1 day)",
        "day         readings  covered_s  uncovered_s  gaps  longest_gap_s  caution_s  warning_s  alert_s",
        "2014-03-05         2         60         7140     2           6210          0          0       60",
        "total              2         60         7140     2           6210          0          0       60",
        "day         stop_s  episodes  flashes  closest_km  closest_time         closest_direction",
        "2014-03-05    6270         1        3         5.0  10:15:30                             0",
        "total         6270         1        3         5.0  2014-03-05 10:15:30                  0",
        "day         km_0_9.26  km_9.26_18.52  km_18.52_37.04  km_37.04_55.56  km_55.56_83.34  km_83.34_up",
        "2014-03-05          2              1               0               0               0            0",
        "total               2              1               0               0               0            0",
    };
    EXPECT_EQ(r.lines.join('\n').toStdString(), expected.join('\n').toStdString());

    QFile file(dir.filePath("out/KEP5XX_storm_report_05-03-2014.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().split('\n').value(1).toStdString(),
              "2014-03-05,2,60,7140,2,6210,0,0,60,6270,1,3,2,1,0,0,0,0,5.0,10:15:30,0\r");
}

} // namespace
