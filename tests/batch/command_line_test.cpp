// SPDX-License-Identifier: GPL-3.0-or-later
// kep-plot's manners on the command line: --version, --help within 80
// columns, and a usage error told in one line.

#include "batch/batch_options.h"

#include "test_support/child_process.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using kep::test::ChildRun;

ChildRun runKepPlot(const QStringList& arguments)
{
    return kep::test::runChild(KEP_PLOT_PATH, arguments, QDir::tempPath());
}

TEST(CommandLine, VersionIsTheProjectsWhereverItStands)
{
    const QStringList lines[] = {
        {"--version"},
        {"warnings", "--archive", "in", "--version"},
        {"report", "--gap-minutes", "0", "--version"},
    };
    for (const QStringList& line : lines) {
        const ChildRun r = runKepPlot(line);
        EXPECT_EQ(r.exitCode, 0) << line.join(' ').toStdString();
        EXPECT_EQ(r.lines, QStringList{"kep-plot " KEP_VERSION}) << line.join(' ').toStdString();
        EXPECT_EQ(r.errors.toStdString(), "") << line.join(' ').toStdString();
    }
    // Major, minor and patch, as Debian and AppStream compare versions.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]+\\.[0-9]+$")).match(KEP_VERSION).hasMatch())
        << KEP_VERSION;
}

TEST(CommandLine, HelpFitsEightyColumns)
{
    const ChildRun r = runKepPlot({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.lines, QString::fromUtf8(kep::batchUsage).split('\n', Qt::SkipEmptyParts));
    ASSERT_GE(r.lines.size(), 40);
    for (const QString& line : r.lines)
        EXPECT_LT(line.size(), 80) << line.toStdString();
}

// One line naming what is wrong, then where to read more; nothing on
// standard output.
TEST(CommandLine, UsageErrorsAreOneLine)
{
    const QStringList folders{"--archive", "in", "--output", "out"};
    const struct {
        const char* name;
        QStringList line;
        const char* reason;  // the first line after "kep-plot: "
    } cases[] = {
        {"nothing", {}, "name the action: warnings, flashes, map, report, safety, check or watch"},
        {"unknown action", {"plot"}, "the first word must be warnings, flashes, map, report, safety, check or watch, not \"plot\""},
        {"unknown option", QStringList{"warnings"} + folders + QStringList{"--colour", "red"},
         "unknown option \"--colour\""},
        {"option without value", {"flashes", "--archive"}, "the option --archive needs a value"},
        {"window missing", QStringList{"warnings"} + folders,
         "the window is missing: give --start and --end, --day or --last"},
        {"date of four numbers", QStringList{"report"} + folders + QStringList{"--start", "2014 03 05 10", "--end", "x"},
         "the option --start takes the date and time as five whole numbers separated by spaces, year month day "
         "hour minute, as in \"2014 03 05 10 00\", not \"2014 03 05 10\""},
        {"a line feed in a value", QStringList{"warnings"} + folders + QStringList{"--day", "today\nyesterday"},
         "\"today\\x0ayesterday\" is no value for --day"},
        {"a carriage return and a tab", QStringList{"warnings"} + folders + QStringList{"--format", "png\r\t"},
         "\"png\\x0d\\x09\" is no value for --format"},
        {"report with a chart's option", QStringList{"report"} + folders + QStringList{"--csv", "no"},
         "the option --csv is not for report"},
        {"a range with no plain reading", QStringList{"flashes"} + folders + QStringList{"--max-range", "1e20"},
         "\"1e20\" is no value for --max-range: give a distance in km from 0.01 to 10000"},
        {"a port past the last", QStringList{"watch"} + folders + QStringList{"--serve", "70000"},
         "\"70000\" is no value for --serve: give a port, 0 to 65535, or an address and a port, as in 8080, "
         "192.0.2.10:8080 or [::1]:8080"},
        {"discovery without a broker", QStringList{"watch"} + folders + QStringList{"--mqtt-discovery"},
         "the option --mqtt-discovery needs --mqtt"},
        {"serving for a chart", QStringList{"map", "--day", "today"} + folders + QStringList{"--serve", "8080"},
         "the option --serve is not for map"},
    };
    for (const auto& c : cases) {
        const ChildRun r = runKepPlot(c.line);
        EXPECT_EQ(r.exitCode, 64) << c.name;
        EXPECT_EQ(r.lines, QStringList()) << c.name;
        EXPECT_EQ(r.errors.toStdString(), std::string("kep-plot: ") + c.reason + "\nTry 'kep-plot --help'.\n")
            << c.name;
    }
}

// The check's own usage errors, found once the line is read, end the same way.
TEST(CommandLine, CheckUsageErrorsEndWithTheUsageLineToo)
{
    const QStringList archive{"check", "--archive", QDir::tempPath()};
    const struct {
        const char* name;
        QStringList line;
        const char* error;
    } cases[] = {
        {"a window that ends before it starts",
         archive + QStringList{"--start", "2014 03 05 10 00", "--end", "2014 03 05 09 00"},
         "kep-plot check: the window must end after its start"},
        {"a window that ends at its start",
         archive + QStringList{"--start", "2014 03 05 10 00", "--end", "2014 03 05 10 00"},
         "kep-plot check: the window must end after its start"},
    };
    for (const auto& c : cases) {
        const ChildRun r = runKepPlot(c.line);
        EXPECT_EQ(r.exitCode, 64) << c.name;
        EXPECT_EQ(r.lines, QStringList()) << c.name;
        EXPECT_EQ(r.errors.toStdString(), std::string(c.error) + "\nTry 'kep-plot --help'.\n") << c.name;
    }
}

} // namespace
