// SPDX-License-Identifier: GPL-3.0-or-later
// kep-plot watch left running: 10,000 rounds of its loop in this process on a
// clock that advances 10 seconds a round, 28 hours across a midnight, the
// detector appending a few bytes each round (a reading every 200 seconds, its
// line cut wherever a round's bytes end), the real charts and the safety log
// written again whenever a line came whole.
// Once the first rounds have loaded what a process loads once (fonts, image
// plug-ins), resident memory grows by less than 1 MB, and the folder holds the
// watch's files and nothing else.

#include "batch/live_watch.h"

#include "charts/chart_factory.h"

#include "output/output_names.h"
#include "test_support/detector_log.h"
#include "test_support/resident_memory.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>

namespace kep {
namespace {

constexpr int roundCount = 10000;
constexpr int warmUpRounds = 1000;
constexpr std::int64_t secondsPerRound = 10;
constexpr double largestGrowthMb = 1;

TEST(WatchSoak, MemoryStaysFlatOverTenThousandRounds)
{
    int argc = 1;
    char name[] = "watch_soak_test";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("archive"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    test::DetectorLog detector(dir.filePath("archive"));
    const auto charts = makeChartMaker();
    WatchOptions options;
    // An hour's window: the readings kept stay the same in number once it is full.
    options.trailingSeconds = 3600;
    LiveWatch watch(dir.filePath("archive"), dir.filePath("out"), options, SafetyRule{}, *charts,
                    TextEncoding::utf8());

    std::mt19937 random(20140305);
    Instant now = *instantOf({2014, 3, 5, 20, 0, 0});
    // The day file's title and header first: no round has anything to note.
    detector.add(now);
    detector.writeAll();
    double residentAfterWarmUp = 0;
    double largestResident = 0;
    int redrawn = 0;
    for (int k = 0; k < roundCount; ++k) {
        now.seconds += secondsPerRound;
        // A reading every 200 seconds, a close flash now and then, far ones between.
        if (k % 20 == 0) {
            const int n = k / 20;
            test::Reading reading;
            reading.level = std::to_string(n % 4);
            reading.distance[0] = n % 37 == 0 ? "512" : n % 3 == 0 ? "4200" : "0";
            reading.direction[0] = std::to_string(n % 360);
            detector.add(now, reading);
        }
        // A few bytes a round, a line cut wherever they end.
        detector.write(std::uniform_int_distribution<std::size_t>(0, 12)(random));
        const WatchRound round = watch.round(now, [] { return false; });
        ASSERT_FALSE(round.stopped);
        ASSERT_TRUE(round.notes.isEmpty()) << "round " << k << ": " << round.notes.join(' ').toStdString();
        redrawn += round.redrawn;
        if (k + 1 == warmUpRounds)
            residentAfterWarmUp = test::residentMb();
        if (k + 1 >= warmUpRounds)
            largestResident = std::max(largestResident, test::residentMb());
    }
    std::cout << "resident after warm-up " << residentAfterWarmUp << " MB, largest after " << largestResident
              << " MB, " << redrawn << " rounds redrawn\n";
    EXPECT_GT(redrawn, roundCount / 40);
    EXPECT_LT(largestResident - residentAfterWarmUp, largestGrowthMb);

    QStringList expected;
    for (LiveOutput file : {LiveOutput::WarningsChart, LiveOutput::FlashesChart,
                            LiveOutput::StopEpisodes, LiveOutput::WarningPeriods, LiveOutput::Status,
                            LiveOutput::Events})
        expected.append(QFileInfo(liveOutputPath(dir.filePath("out"), file)).fileName());
    expected.sort();
    EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), expected);
}

} // namespace
} // namespace kep
