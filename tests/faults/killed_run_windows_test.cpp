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

#include "test_support/files.h"
#include "test_support/killed_run_outputs.h"
#include "test_support/test_seed.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace kep::test::killed_run;

constexpr int moments = 8;

// On Windows a file being written stands there under its temporary name.
bool temporaryStands(qint64, const QString& output)
{
    return !temporariesIn(output).isEmpty();
}

class KilledRunOnWindows : public ::testing::Test {
protected:
    QTemporaryDir dir;
    WholeRun whole;
    qint64 writeMs = 0;  // from the first temporary seen to the run's end

    QString folder(const QString& name) const { return dir.filePath(name); }

    void SetUp() override
    {
        writeBusyDays(folder("archive"));
        whole = timedWholeRun(KEP_PLOT_PATH, folder("archive"), folder("whole"), temporaryStands, writeMs);
    }

    // Starts kep-plot into `output` and ends it `afterMs` after its first
    // temporary appeared; whether it was ended before it ended itself.
    bool killAt(qint64 afterMs, const QString& output) const
    {
        QProcess process;
        process.start(KEP_PLOT_PATH, flashArguments(folder("archive"), output));
        EXPECT_TRUE(process.waitForStarted());
        const WatchedWriting watched = watchWriting(process, output, temporaryStands, afterMs, [&] { process.kill(); });
        if (!watched.stopped) {
            EXPECT_EQ(process.exitCode(), 0) << "ended before the kill, not by a success";
        }
        return watched.stopped;
    }
};

TEST_F(KilledRunOnWindows, LeavesTheEarlierFilesOrTheWholeNewOnesAndTheNextRunRemovesItsTemporaries)
{
    std::mt19937_64 random(kep::test::testSeed("KEP_KILL_SEED", "kill moments"));
    std::uniform_int_distribution<qint64> moment(0, writeMs);
    const QString out = folder("out");
    QDir(dir.path()).mkpath("out");
    int killed = 0;
    for (int i = 0; i < moments; ++i) {
        const qint64 afterMs = moment(random);
        SCOPED_TRACE("ended " + std::to_string(afterMs) + " ms into the writing");
        writeEarlierFiles(out);
        killed += killAt(afterMs, out) ? 1 : 0;
        expectEarlierOrWhole(out, whole);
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
    // Another output's leftover and one in another folder, then the next run
    // of another action in the folder removes them all.
    expectNextRunRemovesTheLeftovers(KEP_PLOT_PATH, folder("archive"), out, folder("beside"), whole);
}

} // namespace
