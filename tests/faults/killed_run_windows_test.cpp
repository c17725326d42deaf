// SPDX-License-Identifier: GPL-3.0-or-later
// kep-plot ended outright (TerminateProcess, as the Task Manager and the
// Task Scheduler end a program) at random moments while it writes a chart of
// 345,600 marks and a detail file of 345,600 rows: each file is the one there
// before, byte for byte, or the whole new one; what is left besides is a
// temporary named after the file it was to become, and the next run of any
// action in the folder removes those, and only those. (Windows has no file
// without a name, and a console's stop is tested in tests/batch.)
//
// The moments come from a seed printed with the test; KEP_KILL_SEED=N runs
// the same moments again.

#include "test_support/archive_text.h"
#include "test_support/child_process.h"
#include "test_support/files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>

namespace {

using kep::test::runChild;
using kep::test::writeFile;

const QString chartName = "KEP5XX_csv_flashes_with_time_05-03-2014.png";
const QString detailName = "KEP5XX CSV extracted flashes 05-03-2014.csv";
const QByteArray previousChart = "the chart of an earlier run";
const QByteArray previousDetail = "the detail file of an earlier run";
constexpr int moments = 8;

QStringList entriesOf(const QString& folder)
{
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    entries.sort();
    return entries;
}

// The temporary files in `folder`: on Windows one stands there while a file is written.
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

QStringList flashArguments(const QString& archive, const QString& output)
{
    return {"flashes", "--archive", archive, "--output", output, "--start", "2014 03 05 00 00", "--end",
            "2014 03 09 00 00", "--csv", "yes"};
}

std::uint64_t killSeed()
{
    const QByteArray given = qgetenv("KEP_KILL_SEED");
    const std::uint64_t seed = given.isEmpty() ? std::random_device()() : given.toULongLong();
    std::cout << "kill moments from seed " << seed << " (KEP_KILL_SEED=" << seed << " repeats them)" << std::endl;
    ::testing::Test::RecordProperty("kill_seed", std::to_string(seed));
    return seed;
}

class KilledRunOnWindows : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QByteArray newChart;
    QByteArray newDetail;
    qint64 writeMs = 0;  // from the first temporary seen to the run's end

    QString folder(const QString& name) const { return dir.filePath(name); }

    void SetUp() override
    {
        QDir(dir.path()).mkpath("archive");
        QDir(dir.path()).mkpath("whole");
        for (const char* day : {"05", "06", "07", "08"})
            writeFile(folder("archive/KEP_DATA_") + day + "0314.CSV",
                      QByteArray::fromStdString(kep::test::busyDay(std::string(day) + "/03/14")));
        QProcess process;
        process.start(KEP_PLOT_PATH, flashArguments(folder("archive"), folder("whole")));
        ASSERT_TRUE(process.waitForStarted());
        QElapsedTimer writing;
        while (!process.waitForFinished(1))
            if (!writing.isValid() && !temporariesIn(folder("whole")).isEmpty())
                writing.start();
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        ASSERT_TRUE(writing.isValid()) << "never seen writing";
        writeMs = std::max<qint64>(writing.elapsed(), 1);
        newChart = kep::test::fileBytes(folder("whole/") + chartName);
        newDetail = kep::test::fileBytes(folder("whole/") + detailName);
    }

    // Starts kep-plot into `output` and ends it `afterMs` after its first
    // temporary appeared; whether it was ended before it ended itself.
    bool killAt(qint64 afterMs, const QString& output) const
    {
        QProcess process;
        process.start(KEP_PLOT_PATH, flashArguments(folder("archive"), output));
        EXPECT_TRUE(process.waitForStarted());
        QElapsedTimer writing;
        while (!process.waitForFinished(1)) {
            if (!writing.isValid() && !temporariesIn(output).isEmpty())
                writing.start();
            if (writing.isValid() && writing.elapsed() >= afterMs) {
                process.kill();
                process.waitForFinished(60000);
                return true;
            }
        }
        EXPECT_EQ(process.exitCode(), 0) << "ended before the kill, not by a success";
        return false;
    }

    void expectEarlierOrWhole(const QString& out) const
    {
        const QByteArray chart = kep::test::fileBytes(out + u'/' + chartName);
        const QByteArray detail = kep::test::fileBytes(out + u'/' + detailName);
        EXPECT_TRUE(chart == previousChart || chart == newChart) << "a chart of " << chart.size() << " bytes";
        EXPECT_TRUE(detail == previousDetail || detail == newDetail) << "a detail file of " << detail.size()
                                                                     << " bytes";
        EXPECT_FALSE(detail == newDetail && chart == previousChart) << "the detail file came before its chart";
    }
};

TEST_F(KilledRunOnWindows, LeavesTheEarlierFilesOrTheWholeNewOnesAndTheNextRunRemovesItsTemporaries)
{
    std::mt19937_64 random(killSeed());
    std::uniform_int_distribution<qint64> moment(0, writeMs);
    const QString out = folder("out");
    QDir(dir.path()).mkpath("out");
    int killed = 0;
    for (int i = 0; i < moments; ++i) {
        const qint64 afterMs = moment(random);
        SCOPED_TRACE("ended " + std::to_string(afterMs) + " ms into the writing");
        writeFile(out + u'/' + chartName, previousChart);
        writeFile(out + u'/' + detailName, previousDetail);
        killed += killAt(afterMs, out) ? 1 : 0;
        expectEarlierOrWhole(out);
        const QStringList temporaries = temporariesIn(out);
        EXPECT_TRUE(namedAfterTheOutputs(temporaries)) << temporaries.join(", ").toStdString();
        QStringList expected = QStringList{chartName, detailName} + temporaries;
        expected.sort();
        EXPECT_EQ(entriesOf(out).join(", ").toStdString(), expected.join(", ").toStdString());
    }
    EXPECT_GT(killed, 0) << "never ended while kep-plot wrote";
    // At the moment it began writing, one at least is left.
    killAt(0, out);
    ASSERT_FALSE(temporariesIn(out).isEmpty()) << "no kill left its temporary";
    const QString othersLeftover = "KEP5XX_warning_flags_05-03-2014.png.unfinished-Abc123";
    writeFile(out + u'/' + othersLeftover, "another output's leftover");
    QDir(dir.path()).mkpath("beside");
    const QString besideLeftover = folder("beside/") + chartName + ".unfinished-Abc123";
    writeFile(besideLeftover, "a leftover in another folder");

    // The next run of another action in the folder removes them all.
    const auto report = runChild(KEP_PLOT_PATH,
                                 {"report", "--archive", folder("archive"), "--output", out, "--start",
                                  "2014 03 05 00 00", "--end", "2014 03 09 00 00"},
                                 out);
    EXPECT_EQ(report.exitCode, 0) << report.errors.toStdString();
    EXPECT_EQ(temporariesIn(out).join(", ").toStdString(), "");
    QStringList expected{chartName, detailName, "KEP5XX_storm_report_05-03-2014.csv"};
    expected.sort();
    EXPECT_EQ(entriesOf(out).join(", ").toStdString(), expected.join(", ").toStdString());
    expectEarlierOrWhole(out);
    EXPECT_TRUE(QFile::exists(besideLeftover));
}

} // namespace
