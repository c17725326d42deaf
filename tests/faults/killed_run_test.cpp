// SPDX-License-Identifier: GPL-3.0-or-later
// kep-plot stopped by a signal at random moments while it writes a chart of
// 345,600 marks and a detail file of 345,600 rows: each file is the one there
// before, byte for byte, or the whole new one, and the signal ends the run as
// it would (its exit status says which). Where the file system has unnamed
// files nothing else is left, even after SIGKILL; where it has none (a
// stand-in refuses them), SIGINT, SIGTERM and SIGHUP remove the named
// temporary, SIGKILL leaves one whose name says which file it was to become,
// and the next run of any action in the folder removes those, and only those.
//
// The moments come from a seed printed with the test; KEP_KILL_SEED=N runs
// the same moments again.

#include "test_support/files.h"
#include "test_support/killed_run_outputs.h"
#include "test_support/test_seed.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <random>
#include <string>

namespace {

using namespace kep::test::killed_run;

// The child's environment: this file system, or one without unnamed files.
QProcessEnvironment environment(bool unnamedFiles)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!unnamedFiles) {
        environment.insert("LD_PRELOAD", KEP_NO_UNNAMED_FILES_PATH);
        // The stand-in comes before the sanitizers' runtime, where they are built in.
        const QString asan = environment.value("ASAN_OPTIONS");
        environment.insert("ASAN_OPTIONS", (asan.isEmpty() ? QString() : asan + ":") + "verify_asan_link_order=0");
    }
    return environment;
}

// Whether the process `pid` holds a file being written in `folder`: one
// without a name ("#inode (deleted)") or a temporary one.
bool writingIn(qint64 pid, const QString& folder)
{
    const QString prefix = QDir(folder).canonicalPath() + u'/';
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t length = readlink(QFile::encodeName(fds + u'/' + fd), target, sizeof target);
        const QString name = length > 0 ? QFile::decodeName(QByteArray(target, int(length))) : QString();
        if (name.startsWith(prefix) && (name.endsWith(" (deleted)") || name.contains(".unfinished-")))
            return true;
    }
    return false;
}

std::uint64_t killSeed()
{
    return kep::test::testSeed("KEP_KILL_SEED", "kill moments");
}

struct Stop {
    const char* name;
    int signal;
};

const Stop stopSignals[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
const Stop kill9{"SIGKILL", SIGKILL};
constexpr int momentsPerSignal = 4;

// How a run stopped at a moment ended.
struct Stopped {
    bool wrote = false;     // it was seen writing
    bool bySignal = false;  // the signal ended it; otherwise it had ended first
    int exitCode = -1;      // its exit status, or the signal's number
};

class KilledRun : public ::testing::Test {
protected:
    static inline QTemporaryDir dir;
    static inline WholeRun whole;
    static inline qint64 writeMs = 0;  // from the first file being written to the run's end

    static QString folder(const QString& name) { return dir.filePath(name); }

    // Four busy days, and the files one whole run writes from them, timed.
    static void SetUpTestSuite()
    {
        writeBusyDays(folder("archive"));
        whole = timedWholeRun(KEP_PLOT_PATH, folder("archive"), folder("whole"), writingIn, writeMs);
    }

    // A fresh output folder holding an earlier run's two files.
    static QString earlierRun(const QString& name)
    {
        const QString out = folder(name);
        QDir(out).removeRecursively();
        QDir(dir.path()).mkpath(name);
        writeEarlierFiles(out);
        return out;
    }

    // Starts kep-plot into `output`, and `afterMs` after it began writing sends `signal`.
    static Stopped stopAt(int signal, qint64 afterMs, const QString& output, bool unnamedFiles)
    {
        QProcess process;
        process.setProcessEnvironment(environment(unnamedFiles));
        process.start(KEP_PLOT_PATH, flashArguments(folder("archive"), output));
        Stopped stopped;
        if (!process.waitForStarted())
            return stopped;
        const WatchedWriting watched = watchWriting(process, output, writingIn, afterMs,
                                                    [&] { ::kill(pid_t(process.processId()), signal); });
        stopped.wrote = watched.writingMs >= 0;
        stopped.bySignal = process.exitStatus() == QProcess::CrashExit;
        stopped.exitCode = process.exitCode();
        return stopped;
    }

    // `stop` at `momentsPerSignal` random moments of the writing.
    static void stopAtRandom(std::mt19937_64& random, const Stop& stop, bool unnamedFiles, const QString& out)
    {
        std::uniform_int_distribution<qint64> moment(0, writeMs);
        int endedBySignal = 0;
        for (int i = 0; i < momentsPerSignal; ++i) {
            const qint64 afterMs = moment(random);
            SCOPED_TRACE(std::string(stop.name) + " " + std::to_string(afterMs) + " ms into the writing");
            writeEarlierFiles(out);
            const Stopped stopped = stopAt(stop.signal, afterMs, out, unnamedFiles);
            ASSERT_TRUE(stopped.wrote) << "never seen writing";
            if (stopped.bySignal) {
                EXPECT_EQ(stopped.exitCode, stop.signal);
                ++endedBySignal;
            } else {
                EXPECT_EQ(stopped.exitCode, 0) << "ended before the signal, not by a success";
            }
            expectEarlierOrWhole(out, whole);
            const QStringList temporaries = temporariesIn(out);
            if (stop.signal != SIGKILL || unnamedFiles) {
                EXPECT_EQ(temporaries.join(", ").toStdString(), "");
            }
            QStringList expected = QStringList{chartName, detailName} + temporaries;
            expected.sort();
            EXPECT_EQ(entriesOf(out).join(", ").toStdString(), expected.join(", ").toStdString());
        }
        EXPECT_GT(endedBySignal, 0) << stop.name << " never came while kep-plot wrote";
    }
};

TEST_F(KilledRun, EveryStopLeavesTheEarlierFilesOrTheWholeNewOnesAndNoTemporary)
{
    std::mt19937_64 random(killSeed());
    const QString out = earlierRun("out");
    for (const Stop& stop : stopSignals)
        stopAtRandom(random, stop, true, out);
    // An unnamed file the system removes however the process ends.
    stopAtRandom(random, kill9, true, out);
}

TEST_F(KilledRun, WithoutUnnamedFilesAStopRemovesItsTemporaryAndTheNextRunAKilledOnes)
{
    std::mt19937_64 random(killSeed());
    const QString out = earlierRun("named");
    for (const Stop& stop : stopSignals)
        stopAtRandom(random, stop, false, out);

    // Killed outright, it leaves what it was writing, named after it; at
    // the moment it began, one at least.
    stopAtRandom(random, kill9, false, out);
    for (int attempt = 0; attempt < 5 && temporariesIn(out).isEmpty(); ++attempt)
        stopAt(SIGKILL, 0, out, false);
    const QStringList killed = temporariesIn(out);
    ASSERT_FALSE(killed.isEmpty()) << "no kill left its temporary";
    EXPECT_TRUE(namedAfterTheOutputs(killed)) << killed.join(", ").toStdString();
    // Another output's leftover and one in another folder, then the next run
    // of another action in the folder, on either file system, removes them all.
    expectNextRunRemovesTheLeftovers(KEP_PLOT_PATH, folder("archive"), out, folder("beside"), whole);
}

} // namespace
