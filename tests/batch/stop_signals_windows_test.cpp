// SPDX-License-Identifier: GPL-3.0-or-later
// The console's close ends a watch that does not end in time itself (the
// system gives a close's handlers five seconds): the handler removes the
// temporary being written first, and the target stays as it was.

#include "batch/stop_signals.h"

#include "output/file_replacement.h"
#include "test_support/files.h"
#include "test_support/system_stops.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <windows.h>

namespace kep {
namespace {

TEST(ConsoleClose, EndsAWatchThatOutstaysItWithoutItsTemporary)
{
    // In the working folder, made afresh: the death test's child runs the test anew and finds it too.
    const QString folder = QDir::current().absoluteFilePath(QStringLiteral("stop-console-close"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/x.csv";
    test::writeFile(target, "old");
    EXPECT_EXIT(
        {
            holdStopSignals();
            FileReplacement file(target, "the test file");
            file.write("part");
            deliverStop(Stop::Close);
            // A round that never ends: only the system ends this process.
            for (;;)
                Sleep(INFINITE);
        },
        test::endedByStop, "");
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "old");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"x.csv"});
    written.close();
    QDir(folder).removeRecursively();
}

} // namespace
} // namespace kep
