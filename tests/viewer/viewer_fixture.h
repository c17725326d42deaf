// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Storm viewers on a small hand-made archive, driven with Qt's events.

#include "viewer/storm_viewer.h"

#include "archive/instant.h"
#include "test_support/series.h"

#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <ostream>
#include <thread>

namespace kep::test {

// The archive: a storm over the night of 4 to 5 March 2014, readings every
// five minutes from 20:00 to 02:00, the levels rising to alert at 23:00 and
// falling after 00:30, seven flashes: 45 km at 21:00; 8, 3.5, 12 and 6 km
// at 22:30, 22:50, 23:15 and 23:40; 5 km at 00:05 and 40 km at 01:00 (one
// stop, 22:30 to 00:35); no file for the 6th, one reading at noon on the 7th.
extern const TimeRange nightWindow;  // 4 March 20:00 to 5 March 04:00

// Follow's rounds when the test says: a round, a tick of the countdown, and
// what a look's pause for a file written anew does (nothing unless set;
// called off the window's thread), counting the pauses and those that ran
// on the thread that made the pacer, the window's.
class ManualPacer : public FollowPacer {
public:
    void start(int, std::function<void()> round, std::function<void()> tick) override
    {
        round_ = std::move(round);
        tick_ = std::move(tick);
    }
    void stop() override
    {
        round_ = {};
        tick_ = {};
    }
    void settle() override
    {
        ++settles;
        if (std::this_thread::get_id() == madeOn_)
            ++settlesOnItsThread;
        if (onSettle)
            onSettle();
    }

    // False when nothing is followed.
    bool round()
    {
        if (round_)
            round_();
        return bool(round_);
    }
    void tick()
    {
        if (tick_)
            tick_();
    }

    std::function<void()> onSettle;
    std::atomic<int> settles{0};
    std::atomic<int> settlesOnItsThread{0};

private:
    const std::thread::id madeOn_ = std::this_thread::get_id();
    std::function<void()> round_;
    std::function<void()> tick_;
};

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A viewer keeping its settings in the test's folder, shown at `size`
    // (nothing: at the size it chose), given `rule` as on its command line.
    StormViewer& start(std::optional<QSize> size = QSize(1400, 950), const RuleOptions& rule = {});
    // Opens the archive over `window` and waits until it is read and its tables are counted.
    void show(TimeRange window = nightWindow);
    // Waits until the read running ends (and, when it showed new readings, their tables).
    bool waitForRead();

    ChartView& view(ChartKind kind) { return viewer_->view(kind); }
    // The point on a time view at time `t`, halfway down its plot area.
    QPointF timePoint(ChartView& view, Instant t);
    void wheel(ChartView& view, QPointF at, int angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The tooltip the view shows with the pointer resting at `at`; nothing when none.
    std::optional<QString> tooltipAt(ChartView& view, QPointF at);

    QString settingsPath() const { return dir_.filePath(QStringLiteral("config/settings.conf")); }

    QTemporaryDir dir_;
    QString archive_;
    QPointer<StormViewer> viewer_;
};

} // namespace kep::test

// Readable failure messages for the texts the tests compare.
void PrintTo(const QString& text, std::ostream* out);
