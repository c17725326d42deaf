// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kep-plot watch as a child process beside a test's detector, and a case's
// folders for it: it reads the local clock, so it runs with TZ=UTC and the
// detector writes UTC times.

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace kep::test {

// Watchdogs, not timings: a hang fails the case instead of the test run.
inline constexpr int watchWatchdogMs = 20000;

class WatchChild {
public:
    // `program` with `arguments` ("watch", ...). `ignored`: a signal it is
    // started to ignore, as nohup starts it ignoring SIGHUP; 0 for none.
    WatchChild(const QString& program, const QStringList& arguments, int ignored = 0);
    // Kills it when it still runs.
    ~WatchChild();
    WatchChild(const WatchChild&) = delete;
    WatchChild& operator=(const WatchChild&) = delete;

    // What it printed so far; without an event loop, only a wait takes in the pipes.
    QString out();
    QString errors();

    void signal(int number);

    // Its exit status once it ended, -1 when it crashed or hung.
    int exitCode();

private:
    QProcess process_;
    QString out_;
    QString errors_;
};

// Calls `tick` every `tickMs` (when given) until `done`; false when the watchdog ran out.
bool waitUntil(const std::function<bool()>& done, const std::function<void()>& tick = {}, int tickMs = 100);

// A case's own archive folder and output folder for the watch, made empty.
class WatchFolders : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString archive = dir.filePath("archive");
    QString output = dir.filePath("out");

    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath("archive"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    }
};

} // namespace kep::test
