// SPDX-License-Identifier: GPL-3.0-or-later
// The --on-change command's runs: a fake command records its arguments and
// its environment; one that fails, is ended by a signal, cannot be found or
// hangs (ended after its time, with what it started) is a note; runs keep
// the order of the changes, a change beyond the waiting limit is a note, and
// the runs still there when the watch ends are ended or dropped, each with a note.

#include "live_hook/change_command.h"
#include "live_hook/command_words.h"

#include "test_support/thread_notes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace kep {
namespace {

using namespace std::chrono_literals;

QString textOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Waits until `path` exists; a watchdog, not a timing.
bool appears(const QString& path)
{
    for (int i = 0; i < 200 && !QFile::exists(path); ++i)
        std::this_thread::sleep_for(50ms);
    return QFile::exists(path);
}

const ChangeCommand::Environment stopChange{{"KEP_EVENT", "stop"}, {"KEP_STATE", "stop"}, {"KEP_SINCE", "2027-01-05 14:10:00"},
                                            {"KEP_ALL_CLEAR", "2027-01-05 14:40:40"}, {"KEP_LAST_KM", "12.3"},
                                            {"KEP_BEARING", "225"}, {"KEP_COMPASS", "SW"}, {"KEP_ETA", ""},
                                            {"KEP_SPEED_KMH", ""}, {"KEP_STATUS_FILE", "/srv/kep/status.json"}};

TEST(ChangeCommand, RunsTheCommandAsWrittenWithTheChangeInItsEnvironment)
{
    QTemporaryDir dir;
    const QString record = dir.filePath("record");
    // Arguments with blanks and quotes, and a $ no shell expands.
    const QString line = QStringLiteral(KEP_CHANGE_RECORDER " ") + record
                         + R"( 'Lightning: stop' "it's \"close\"" a\ b $KEP_EVENT '')";
    const QStringList words = std::get<QStringList>(commandWords(line));
    test::ThreadNotes notes;
    {
        ChangeCommand command(words, 10s, notes.sink());
        command.run("stop at 2027-01-05 14:11:00", stopChange);
        command.waitUntilIdle();
    }
    EXPECT_EQ(textOf(record), "arg Lightning: stop\n"
                              "arg it's \"close\"\n"
                              "arg a b\n"
                              "arg $KEP_EVENT\n"
                              "arg \n"
                              "env KEP_ALL_CLEAR=2027-01-05 14:40:40\n"
                              "env KEP_BEARING=225\n"
                              "env KEP_COMPASS=SW\n"
                              "env KEP_ETA=\n"
                              "env KEP_EVENT=stop\n"
                              "env KEP_LAST_KM=12.3\n"
                              "env KEP_SINCE=2027-01-05 14:10:00\n"
                              "env KEP_SPEED_KMH=\n"
                              "env KEP_STATE=stop\n"
                              "env KEP_STATUS_FILE=/srv/kep/status.json\n"
                              "end\n");
    EXPECT_TRUE(notes.all().isEmpty()) << notes.all().join(u'\n').toStdString();
}

// The state of process `pid` from /proc: nothing once it is gone.
std::optional<char> processState(const QString& pid)
{
    const QString stat = textOf("/proc/" + pid.trimmed() + "/stat");
    const qsizetype close = stat.lastIndexOf(u')');
    if (close < 0 || close + 2 >= stat.size())
        return std::nullopt;
    return stat[close + 2].toLatin1();
}

TEST(ChangeCommand, ARunThatFailsOrHangsIsANoteAndIsEnded)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath("sleeper");
    struct Case {
        const char* name;
        QStringList words;
        std::string note;  // after "the --on-change command for the stop at 14:11:00"
    };
    const Case cases[] = {
        {"a command that fails", {"false"}, " ended with exit status 1"},
        {"a command ended by a signal", {"sh", "-c", "kill -KILL $$"}, " was ended by a signal"},
        {"a command not found", {"kep-no-such-command"}, " cannot be started: kep-no-such-command: "},
        {"a command that hangs, and what it started", {"sh", "-c", "sleep 600 & echo $! > " + pidFile + "; wait"},
         " did not end within 300 ms and was ended"},
        {"a command that starts past its time", {"sh", "-c", "sleep 600"}, " did not end within 300 ms and was ended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ThreadNotes notes;
        {
            ChangeCommand command(c.words, 300ms, notes.sink());
            command.run("stop at 14:11:00", stopChange);
            command.waitUntilIdle();
            // Once a run is over, the next goes on.
            command.run("all-clear at 14:41:00", {});
            command.waitUntilIdle();
        }
        const QStringList all = notes.all();
        ASSERT_EQ(all.size(), 2) << all.join(u'\n').toStdString();
        EXPECT_TRUE(all[0].startsWith(QString::fromStdString("the --on-change command for the stop at 14:11:00" + c.note)))
            << all[0].toStdString();
        EXPECT_TRUE(all[1].startsWith("the --on-change command for the all-clear at 14:41:00")) << all[1].toStdString();
    }
    // The process the hanging command started went with it.
    ASSERT_TRUE(QFile::exists(pidFile));
    const std::optional<char> sleeper = processState(textOf(pidFile));
    EXPECT_TRUE(!sleeper || *sleeper == 'Z') << "the sleep it started still runs: " << *sleeper;
}

TEST(ChangeCommand, RunsOneAtATimeInTheOrderOfTheChanges)
{
    QTemporaryDir dir;
    const QString record = dir.filePath("record");
    test::ThreadNotes notes;
    {
        ChangeCommand command({"sh", "-c", "echo \"$KEP_EVENT\" >> " + record}, 10s, notes.sink());
        for (const char* event : {"approach", "stop", "all-clear", "unverified", "verified"})
            command.run(QString(event) + " at 14:00:00", {{"KEP_EVENT", event}});
        command.waitUntilIdle();
    }
    EXPECT_EQ(textOf(record), "approach\nstop\nall-clear\nunverified\nverified\n");
    EXPECT_TRUE(notes.all().isEmpty());
}

TEST(ChangeCommand, AChangeBeyondTheWaitingLimitAndThoseLeftAtTheEndAreNotes)
{
    QTemporaryDir dir;
    const QString started = dir.filePath("started");
    test::ThreadNotes notes;
    {
        ChangeCommand command({"sh", "-c", "touch " + started + "; sleep 600"}, 60s, notes.sink(), 1);
        command.run("approach at 14:00:00", {});
        ASSERT_TRUE(appears(started));
        command.run("stop at 14:01:00", {});
        command.run("all-clear at 14:31:00", {});
        EXPECT_EQ(notes.all(), QStringList{"the --on-change command for the all-clear at 14:31:00 was not run: 1 runs "
                                           "were still waiting for the one running"});
    }
    EXPECT_EQ(notes.all(), (QStringList{"the --on-change command for the all-clear at 14:31:00 was not run: 1 runs "
                                        "were still waiting for the one running",
                                        "the --on-change command for the approach at 14:00:00 was ended: the watch ended",
                                        "the --on-change command for the stop at 14:01:00 was not run: the watch ended"}));
}

} // namespace
} // namespace kep
