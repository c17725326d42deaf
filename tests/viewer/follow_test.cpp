// SPDX-License-Identifier: GPL-3.0-or-later
// Follow: a window that ends at the present grows as the detector writes
// today's file, and the status strip tells the present, its countdown
// ticking, with a clock the test sets.

#include "viewer_fixture.h"

#include "test_support/detector_log.h"
#include "test_support/files.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace kep::test {
namespace {

class FollowTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        // A look every second, so that a round is short.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsPath()).absolutePath()));
        writeFile(settingsPath(), "follow=1\n");
        folder_ = dir_.filePath(QStringLiteral("today"));
        ASSERT_TRUE(QDir().mkpath(folder_));
        log_ = std::make_unique<DetectorLog>(folder_);
    }

    // Readings a minute apart from `from` to `to`, both included, written whole.
    void readingsEveryMinute(Instant from, Instant to)
    {
        for (Instant t = from; t.seconds <= to.seconds; t.seconds += 60)
            log_->add(t);
        log_->writeAll();
    }

    // Waits for the strip to say `text`: a round and its look, with room for a busy machine.
    bool stripSays(const QString& text)
    {
        return QTest::qWaitFor([&] { return viewer_->presentLine().contains(text); }, 3000);
    }

    QString folder_;
    std::unique_ptr<DetectorLog> log_;
    Instant now_ = at(2014, 3, 10, 14, 0, 5);
};

TEST_F(FollowTest, ACloseFlashShowsWithinOneRoundAndTheAllClearWMinutesLater)
{
    readingsEveryMinute(at(2014, 3, 10, 12, 0), at(2014, 3, 10, 14, 0));
    start();
    viewer_->setClock([this] { return now_; });
    const TimeRange window{at(2014, 3, 10, 12, 0), at(2014, 3, 10, 14, 0)};
    viewer_->open(folder_, {window.from, window.to});
    ASSERT_TRUE(waitForRead());
    auto* follow = viewer_->findChild<QCheckBox*>("follow");
    EXPECT_TRUE(follow->isEnabled());
    EXPECT_TRUE(follow->isChecked());
    ASSERT_TRUE(viewer_->following());
    // The first look, off the window's thread, reads the window again.
    EXPECT_TRUE(stripSays(QStringLiteral("Clear since 12:00"))) << viewer_->presentLine().toStdString();
    const std::size_t before = viewer_->readings()->size();
    const std::int64_t counted = viewer_->readings()->readingCount;

    // A close flash, its line written in two pieces: half a line is not read.
    Reading flash;
    flash.distance[0] = "550";  // hundredths of a km
    flash.direction[0] = "225";
    log_->add(at(2014, 3, 10, 14, 0, 30), flash);
    log_->write(20);
    now_ = at(2014, 3, 10, 14, 0, 31);
    QTest::qWait(1200);
    EXPECT_TRUE(viewer_->presentLine().startsWith(QStringLiteral("Clear"))) << viewer_->presentLine().toStdString();
    now_ = at(2014, 3, 10, 14, 0, 35);
    log_->writeAll();
    ASSERT_TRUE(stripSays(QStringLiteral("STOP since 14:00:30: last close flash 14:00:30, 5.5 km, bearing 225; "
                                         "all clear at 14:30:30 (in 29:55)")))
        << viewer_->presentLine().toStdString();
    // The views grew to the present, the right edge with them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer_->readings()->size() == before + 1; }, 3000));
    // Up to the present, or to the flash when a look begun before the clock moved on read it.
    EXPECT_EQ(viewer_->range().window().from, window.from);
    EXPECT_GE(viewer_->range().window().to, at(2014, 3, 10, 14, 0, 30));
    EXPECT_LE(viewer_->range().window().to, now_);
    EXPECT_EQ(viewer_->range().shown().to, viewer_->range().window().to);
    // The tables of what is shown follow, the running stop with them.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return viewer_->tables().tables() && viewer_->tables().tables()->range == viewer_->range().shown(); },
        2000));
    EXPECT_EQ(viewer_->tables().stops().rowCount(), 1);

    // The countdown ticks each second without a new reading.
    now_ = at(2014, 3, 10, 14, 0, 36);
    EXPECT_TRUE(stripSays(QStringLiteral("(in 29:54)"))) << viewer_->presentLine().toStdString();

    // A view moved off the present stays where it is while the window grows.
    const TimeRange looked{at(2014, 3, 10, 12, 30), at(2014, 3, 10, 13, 30)};
    viewer_->range().show(looked);
    now_ = at(2014, 3, 10, 14, 31, 5);
    readingsEveryMinute(at(2014, 3, 10, 14, 1), at(2014, 3, 10, 14, 31));
    // W minutes after the last close flash, with a reading after it: clear.
    EXPECT_TRUE(stripSays(QStringLiteral("Clear since 14:30"))) << viewer_->presentLine().toStdString();
    // The window reaches the last reading at least (a look begun before the
    // clock moved on ends it there), and the present once a minute has passed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer_->range().window().to >= at(2014, 3, 10, 14, 31); }, 3000));
    EXPECT_EQ(viewer_->range().shown(), looked);
    // Every reading joined the views, those that show nothing counted.
    EXPECT_EQ(viewer_->readings()->readingCount, counted + 1 + 31);

    // No reading for more than G minutes: unverified.
    now_ = Instant{at(2014, 3, 10, 14, 31).seconds + (SafetyRule{}.gapMinutes + 1) * 60};
    EXPECT_TRUE(stripSays(QStringLiteral("Unverified: no reading since 14:31:00")))
        << viewer_->presentLine().toStdString();

    // Off: no more looks, no strip.
    follow->setChecked(false);
    EXPECT_FALSE(viewer_->following());
    EXPECT_EQ(viewer_->presentLine(), QString());
}

TEST_F(FollowTest, AWindowThatEndsBeforeThePresentIsNotFollowed)
{
    readingsEveryMinute(at(2014, 3, 10, 12, 0), at(2014, 3, 10, 14, 0));
    start();
    viewer_->setClock([this] { return now_; });
    viewer_->open(folder_, {at(2014, 3, 10, 12, 0), at(2014, 3, 10, 13, 0)});
    ASSERT_TRUE(waitForRead());
    auto* follow = viewer_->findChild<QCheckBox*>("follow");
    EXPECT_FALSE(follow->isEnabled());
    EXPECT_FALSE(follow->isChecked());
    EXPECT_FALSE(viewer_->following());
    EXPECT_EQ(viewer_->presentLine(), QString());
}

TEST(FollowWindow, EndsAtThePresentMinute)
{
    const Instant now = at(2014, 3, 10, 14, 0, 25);
    const struct {
        Instant end;
        bool atPresent;
    } rows[] = {
        {at(2014, 3, 10, 14, 0), true},  {at(2014, 3, 10, 14, 1), true},   {at(2014, 3, 10, 13, 59), false},
        {at(2014, 3, 10, 14, 2), false}, {at(2014, 3, 11, 0, 0), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(endsAtPresent(row.end, now), row.atPresent) << row.end.seconds;
}

} // namespace
} // namespace kep::test
