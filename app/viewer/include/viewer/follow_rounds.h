// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Follow's rounds, without a window: a pacer starts each round, whose look
// (viewer/viewer_follow.h) runs off the caller's thread as a step of the
// viewer's background work, one at a time, and whose result comes back on
// the caller's thread. The pacer and the clock are given, so that a test
// turns both.

#include "viewer/background_work.h"
#include "viewer/viewer_follow.h"

#include "archive/instant.h"
#include "archive/text_encoding.h"
#include "safety/safety_log.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace kep {

// What starts Follow's rounds, ticks the present's countdown and lets a file
// being written anew settle: timers and a pause in the program, the test's
// hand in a test.
class FollowPacer {
public:
    virtual ~FollowPacer() = default;
    // From now on `round` every `roundSeconds` and `tick` every second, on
    // the caller's thread, until stop().
    virtual void start(int roundSeconds, std::function<void()> round, std::function<void()> tick) = 0;
    // No more rounds or ticks; a settle() under way returns at once, since
    // what its look finds is dropped.
    virtual void stop() = 0;
    // Called off the caller's thread, by a look that read a file again from
    // its start: returns once the file has had time to show that it still grows.
    virtual void settle() = 0;
};

// Two QTimers, and a pause of `settle` (rewriteSettle, live/live_follow.h).
std::unique_ptr<FollowPacer> timerPacer(std::chrono::milliseconds settle = rewriteSettle);

// What a round found, or why it found nothing.
struct FollowRound {
    FollowLook look;
    QString failure;  // the reason when the look failed; `look` is then empty
};

class FollowRounds : public QObject {
    Q_OBJECT

public:
    // Looks as steps of `work`.
    explicit FollowRounds(BackgroundWork& work, QObject* parent = nullptr);
    // Stops, and waits for a look still running; its result is dropped.
    ~FollowRounds() override;

    // Replaces the timers (timerPacer() until then), also while following;
    // waits for a look still running, which may be settling with the pacer.
    void setPacer(std::unique_ptr<FollowPacer> pacer);
    void setClock(std::function<Instant()> clock) { clock_ = std::move(clock); }

    // Follows `folder` for the window from `t_start` that runs to now, a
    // round every `roundSeconds`, the first at once. Replaces what was followed before.
    void start(const QString& folder, const TextEncoding& encoding, const SafetyRule& rule, const TrackRule& track,
               Instant t_start, int roundSeconds);
    void stop();
    bool running() const { return follow_ != nullptr; }

    // Starts a round now, unless one is still running or nothing is
    // followed; false then.
    bool round();

signals:
    // A round of what is followed now ended (one of an earlier start() is dropped).
    void roundEnded(const kep::FollowRound& round);
    // A second passed, while following.
    void ticked();

private:
    void startPacer();
    void waitForLook();

    BackgroundWork& work_;
    std::unique_ptr<FollowPacer> pacer_;
    int roundSeconds_ = 5;
    std::function<Instant()> clock_;
    // Shared with the look running, which may end after stop() or another start().
    std::shared_ptr<ViewerFollow> follow_;
    bool lookRunning_ = false;
    std::future<void> lookEnded_;  // of the last look started
};

} // namespace kep
