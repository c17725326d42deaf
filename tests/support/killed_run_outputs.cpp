// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/killed_run_outputs.h"

#include "test_support/archive_text.h"
#include "test_support/child_process.h"
#include "test_support/files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kep::test::killed_run {

QStringList entriesOf(const QString& folder)
{
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    entries.sort();
    return entries;
}

QStringList temporariesIn(const QString& folder)
{
    return entriesOf(folder).filter(QRegularExpression("\\.unfinished-[A-Za-z0-9]{6}$"));
}

bool namedAfterTheOutputs(const QStringList& temporaries)
{
    const QRegularExpression pattern("^(" + QRegularExpression::escape(chartName) + "|"
                                     + QRegularExpression::escape(detailName) + ")\\.unfinished-[A-Za-z0-9]{6}$");
    return std::all_of(temporaries.begin(), temporaries.end(),
                       [&](const QString& name) { return pattern.match(name).hasMatch(); });
}

void writeBusyDays(const QString& archive)
{
    QDir().mkpath(archive);
    for (const char* day : {"05", "06", "07", "08"})
        writeFile(archive + "/KEP_DATA_" + day + "0314.CSV",
                  QByteArray::fromStdString(busyDay(std::string(day) + "/03/14")));
}

QStringList flashArguments(const QString& archive, const QString& output)
{
    return {"flashes", "--archive", archive, "--output", output, "--start", "2014 03 05 00 00", "--end",
            "2014 03 09 00 00", "--csv", "yes"};
}

WatchedWriting watchWriting(QProcess& process, const QString& output, const WritingSeen& writing, qint64 afterMs,
                            const std::function<void()>& stop)
{
    WatchedWriting watched;
    QElapsedTimer seen;
    while (!process.waitForFinished(1)) {
        if (!seen.isValid() && writing(process.processId(), output))
            seen.start();
        if (seen.isValid() && seen.elapsed() >= afterMs) {
            stop();
            watched.stopped = true;
            process.waitForFinished(60000);
            break;
        }
    }
    if (seen.isValid())
        watched.writingMs = seen.elapsed();
    return watched;
}

WholeRun timedWholeRun(const QString& kepPlot, const QString& archive, const QString& output,
                       const WritingSeen& writing, qint64& writeMs)
{
    QDir().mkpath(output);
    QProcess process;
    process.start(kepPlot, flashArguments(archive, output));
    EXPECT_TRUE(process.waitForStarted());
    const WatchedWriting watched = watchWriting(process, output, writing);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_GE(watched.writingMs, 0) << "never seen writing";
    writeMs = std::max<qint64>(watched.writingMs, 1);
    return {fileBytes(output + u'/' + chartName), fileBytes(output + u'/' + detailName)};
}

void writeEarlierFiles(const QString& output)
{
    writeFile(output + u'/' + chartName, previousChart);
    writeFile(output + u'/' + detailName, previousDetail);
}

void expectEarlierOrWhole(const QString& output, const WholeRun& whole)
{
    const QByteArray chart = fileBytes(output + u'/' + chartName);
    const QByteArray detail = fileBytes(output + u'/' + detailName);
    EXPECT_TRUE(chart == previousChart || chart == whole.chart) << "a chart of " << chart.size() << " bytes";
    EXPECT_TRUE(detail == previousDetail || detail == whole.detail) << "a detail file of " << detail.size()
                                                                    << " bytes";
    EXPECT_FALSE(detail == whole.detail && chart == previousChart) << "the detail file came before its chart";
}

void expectNextRunRemovesTheLeftovers(const QString& kepPlot, const QString& archive, const QString& output,
                                      const QString& beside, const WholeRun& whole)
{
    const QString othersLeftover = "KEP5XX_warning_flags_05-03-2014.png.unfinished-Abc123";
    writeFile(output + u'/' + othersLeftover, "another output's leftover");
    QDir().mkpath(beside);
    const QString besideLeftover = beside + u'/' + chartName + ".unfinished-Abc123";
    writeFile(besideLeftover, "a leftover in another folder");

    const auto report = runChild(kepPlot,
                                 {"report", "--archive", archive, "--output", output, "--start",
                                  "2014 03 05 00 00", "--end", "2014 03 09 00 00"},
                                 output);
    EXPECT_EQ(report.exitCode, 0) << report.errors.toStdString();
    EXPECT_EQ(temporariesIn(output).join(", ").toStdString(), "");
    QStringList expected{chartName, detailName, "KEP5XX_storm_report_05-03-2014.csv"};
    expected.sort();
    EXPECT_EQ(entriesOf(output).join(", ").toStdString(), expected.join(", ").toStdString());
    expectEarlierOrWhole(output, whole);
    EXPECT_TRUE(QFile::exists(besideLeftover));
}

} // namespace kep::test::killed_run
