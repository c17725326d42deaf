// SPDX-License-Identifier: GPL-3.0-or-later
// The generator's truth for the track tests: each storm's true track, given
// storms flashing where their tracks say, a detector's noise that misplaces
// the same flashes by the sizes asked for, and kep-archive-gen's sample
// archive unchanged by either.

#include "storm_model.h"

#include "test_support/child_process.h"
#include "test_support/storm_series.h"

#include "track_feed.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kep {
namespace {

constexpr std::int64_t midnight = 19358 * 86400LL;

struct Place {
    double east, north;
};

Place placeOf(const Flash& flash)
{
    const double radians = flash.direction * std::numbers::pi / 180;
    return {flash.km * std::sin(radians), flash.km * std::cos(radians)};
}

TEST(StormModel, GivenStormsFlashAroundTheirTrueCentres)
{
    bench::StormTrack s;
    s.born = midnight;
    s.dies = midnight + 3 * 3600;
    s.east = -60;
    s.north = 20;
    s.velocityEast = 30;
    s.velocityNorth = -10;
    s.cellRadius = 4;
    const std::vector<Flash> flashes = test::stormFlashes({s}, Instant{midnight - 3600}, Instant{midnight + 4 * 3600});
    ASSERT_GT(flashes.size(), 500u);
    EXPECT_GE(flashes.front().time.seconds, s.born);
    EXPECT_LT(flashes.back().time.seconds, s.dies);
    // Each flash lies about its centre as the cell radius says, in every direction alike.
    double east = 0, north = 0, square = 0;
    for (const Flash& flash : flashes) {
        const auto [trueEast, trueNorth] = s.centreAt(flash.time.seconds);
        const Place place = placeOf(flash);
        east += place.east - trueEast;
        north += place.north - trueNorth;
        square += std::pow(place.east - trueEast, 2) + std::pow(place.north - trueNorth, 2);
    }
    const double n = double(flashes.size());
    EXPECT_NEAR(east / n, 0, 0.5);
    EXPECT_NEAR(north / n, 0, 0.5);
    EXPECT_NEAR(std::sqrt(square / n / 2), s.cellRadius, 0.4);
}

TEST(StormModel, TruthListsTheRandomStormsAsTheyFlash)
{
    bench::StormModel model(7, 1);
    const ArchiveSeries series = test::stormSeries(model, Instant{midnight}, Instant{midnight + 10 * 86400LL}, 1);
    ASSERT_GE(model.truth().size(), 8u);
    // Every flash lies within 4 cell radii of a storm alive then.
    int far = 0;
    const std::vector<Flash> flashes = test::flashesOf(series);
    for (const Flash& flash : flashes) {
        const Place place = placeOf(flash);
        bool near = false;
        for (const bench::StormTrack& s : model.truth()) {
            if (flash.time.seconds < s.born || flash.time.seconds > s.dies)
                continue;
            const auto [east, north] = s.centreAt(flash.time.seconds);
            near = near || std::hypot(place.east - east, place.north - north) <= 4 * s.cellRadius + 0.1;
        }
        far += near ? 0 : 1;
    }
    EXPECT_LE(far, int(flashes.size()) / 1000) << "of " << flashes.size();
    for (const bench::StormTrack& s : model.truth()) {
        EXPECT_LT(s.born, s.dies);
        EXPECT_NEAR(std::hypot(s.velocityEast, s.velocityNorth), 37.5, 22.5);
        EXPECT_NEAR(s.cellRadius, 4, 2);
    }
}

TEST(StormModel, NoiseMisplacesTheSameFlashesBySizesAsked)
{
    struct Case {
        const char* name;
        bench::DetectorNoise noise;
    };
    const Case cases[] = {{"range 30 %", {0.3, 0}}, {"bearing 15 degrees", {0, 15}}, {"both", {0.3, 15}}};
    const Instant from{midnight}, to{midnight + 5 * 86400LL};
    bench::StormModel exact(7, 1);
    const ArchiveSeries clean = test::stormSeries(exact, from, to, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bench::StormModel noisy(7, 1, c.noise);
        const ArchiveSeries misplaced = test::stormSeries(noisy, from, to, 1);
        // The same storms and the same flashes, at the same times in the same slots.
        ASSERT_EQ(noisy.truth().size(), exact.truth().size());
        EXPECT_EQ(noisy.truth().front().east, exact.truth().front().east);
        ASSERT_EQ(misplaced.datelist, clean.datelist);
        EXPECT_EQ(misplaced.readingCount, clean.readingCount);
        double largestShare = 0, square = 0, sum = 0;
        std::size_t flashes = 0;
        const auto cleanSlots = flashSlots(clean), noisySlots = flashSlots(misplaced);
        const auto cleanDirections = directionSlots(clean), noisyDirections = directionSlots(misplaced);
        for (std::size_t i = 0; i < clean.size(); ++i) {
            for (std::size_t slot = 0; slot < 4; ++slot) {
                const double was = (*cleanSlots[slot])[i], is = (*noisySlots[slot])[i];
                ASSERT_EQ(was == 0, is == 0);
                if (was == 0 || was < 1000)
                    continue;
                ++flashes;
                largestShare = std::max(largestShare, std::fabs(is / was - 1));
                const double turn = std::remainder((*noisyDirections[slot])[i] - (*cleanDirections[slot])[i], 360);
                square += turn * turn;
                sum += std::fabs(is / was - 1);
            }
        }
        ASSERT_GT(flashes, 1000u);
        // An even factor within the share: its mean size is half the share, none beyond it.
        EXPECT_LE(largestShare, c.noise.rangeShare + 0.002);
        EXPECT_NEAR(sum / double(flashes), c.noise.rangeShare / 2, 0.01);
        // A normal turn of the direction, 15 degrees on the root mean square.
        EXPECT_NEAR(std::sqrt(square / double(flashes)), c.noise.bearingDegrees, 0.6);
    }
}

TEST(StormModel, ArchiveGeneratorStillMakesTheSampleArchive)
{
    // docs/sample-archive/HOW-MADE.txt: three days from 4 March 2014, seed 4, a reading every 20 seconds.
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const test::ChildRun run = test::runChild(
        QStringLiteral(KEP_ARCHIVE_GEN_PATH),
        {"--out", out.path(), "--start", "2014-03-04", "--days", "3", "--seed", "4", "--cadence", "20"}, out.path());
    ASSERT_TRUE(run.finished && run.exitCode == 0) << run.errors.toStdString();
    const QDir sample(QStringLiteral(KEP_SAMPLE_ARCHIVE));
    const QStringList names = sample.entryList({"KEP_DATA_*.CSV"}, QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 3);
    for (const QString& name : names) {
        QFile made(out.filePath(name)), kept(sample.filePath(name));
        ASSERT_TRUE(made.open(QIODevice::ReadOnly) && kept.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_TRUE(made.readAll() == kept.readAll()) << name.toStdString();
    }
}

} // namespace
} // namespace kep
