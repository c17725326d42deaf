// SPDX-License-Identifier: GPL-3.0-or-later
// A stop as the system delivers it (SIGINT and SIGHUP; on Windows the
// console's Ctrl+C and close, through its handler): an action that ends at
// once ends as a stop ends it, its temporary removed and its target as it
// was; a watch takes the stop where it asks for it and finishes the file it
// writes, Ctrl+C and the console's close alike. Each case runs in a child
// process of its own, a death test's.

#include "batch/stop_signals.h"

#include "output/file_replacement.h"
#include "test_support/files.h"
#include "test_support/system_stops.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace kep {
namespace {

using namespace std::chrono_literals;

// A bound on the wait for a stop that comes at once, not a timing.
constexpr auto patience = 60s;

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A folder in the working folder, made afresh, which the death test's child
// finds too where it runs the test anew (on Windows).
class StopSignals : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = QDir::current().absoluteFilePath(
            QStringLiteral("stop-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(folder));
        test::writeFile(target(), "old");
    }
    void TearDown() override { QDir(folder).removeRecursively(); }

    QString target() const { return folder + "/x.csv"; }
    QStringList entries() const { return entriesOf(folder); }

    QString folder;
};

TEST_F(StopSignals, AnyOtherActionEndsAsTheStopEndsItAndLeavesNoTemporary)
{
    for (const Stop stop : {Stop::Interrupt, Stop::Close}) {
        EXPECT_EXIT(
            {
                endAtStopSignals();
                FileReplacement file(target(), "the test file");
                file.write("part");
                deliverStop(stop);
                // Whatever comes first, the stop ends the process.
                std::this_thread::sleep_for(patience);
                std::exit(1);
            },
            test::endedByStop, "");
        EXPECT_EQ(test::fileBytes(target()), "old");
        EXPECT_EQ(entries(), QStringList{"x.csv"});
    }
}

TEST_F(StopSignals, AWatchTakesTheStopWhereItAsksAndFinishesItsFile)
{
    for (const Stop stop : {Stop::Interrupt, Stop::Close}) {
        EXPECT_EXIT(
            {
                holdStopSignals();
                FileReplacement file(target(), "the test file");
                file.write("new");
                deliverStop(stop);
                if (!waitForStopSignal(patience))
                    std::exit(1);
                file.commit();
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(test::fileBytes(target()), "new");
        EXPECT_EQ(entries(), QStringList{"x.csv"});
        test::writeFile(target(), "old");
    }
}

} // namespace
} // namespace kep
