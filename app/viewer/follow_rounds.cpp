// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/follow_rounds.h"

#include "actions/local_clock.h"

#include <QTimer>

#include <condition_variable>
#include <exception>
#include <mutex>

namespace kep {

namespace {

class TimerPacer : public FollowPacer {
public:
    explicit TimerPacer(std::chrono::milliseconds settle) : settle_(settle)
    {
        tick_.setInterval(1000);
    }

    void start(int roundSeconds, std::function<void()> round, std::function<void()> tick) override
    {
        stop();
        {
            const std::lock_guard lock(pause_);
            stopped_ = false;
        }
        rounds_.setInterval(roundSeconds * 1000);
        QObject::connect(&rounds_, &QTimer::timeout, std::move(round));
        QObject::connect(&tick_, &QTimer::timeout, std::move(tick));
        rounds_.start();
        tick_.start();
    }

    void stop() override
    {
        for (QTimer* timer : {&rounds_, &tick_}) {
            timer->stop();
            QObject::disconnect(timer, nullptr, nullptr, nullptr);
        }
        {
            const std::lock_guard lock(pause_);
            stopped_ = true;
        }
        stopping_.notify_all();
    }

    // A pause on the look's thread, never the window's; cut short by stop().
    void settle() override
    {
        std::unique_lock lock(pause_);
        stopping_.wait_for(lock, settle_, [this] { return stopped_; });
    }

private:
    QTimer rounds_;
    QTimer tick_;
    const std::chrono::milliseconds settle_;
    std::mutex pause_;
    std::condition_variable stopping_;
    bool stopped_ = true;
};

} // namespace

std::unique_ptr<FollowPacer> timerPacer(std::chrono::milliseconds settle)
{
    return std::make_unique<TimerPacer>(settle);
}

FollowRounds::FollowRounds(BackgroundWork& work, QObject* parent)
    : QObject(parent),
      work_(work),
      pacer_(timerPacer()),
      clock_([] { return instantOf(localNow()).value_or(Instant{}); })
{
}

FollowRounds::~FollowRounds()
{
    stop();
    waitForLook();
}

void FollowRounds::waitForLook()
{
    if (lookEnded_.valid())
        lookEnded_.wait();
}

void FollowRounds::setPacer(std::unique_ptr<FollowPacer> pacer)
{
    waitForLook();
    pacer_->stop();
    pacer_ = std::move(pacer);
    if (running())
        startPacer();
}

void FollowRounds::startPacer()
{
    pacer_->start(roundSeconds_, [this] { round(); }, [this] { emit ticked(); });
}

void FollowRounds::start(const QString& folder, const TextEncoding& encoding, const SafetyRule& rule,
                         const TrackRule& track, Instant t_start, int roundSeconds)
{
    follow_ = std::make_shared<ViewerFollow>(folder, encoding, rule, track, t_start);
    roundSeconds_ = roundSeconds;
    startPacer();
    round();
}

void FollowRounds::stop()
{
    pacer_->stop();
    follow_.reset();
}

bool FollowRounds::round()
{
    if (!follow_ || lookRunning_)
        return false;
    lookRunning_ = true;
    std::promise<void> ended;
    lookEnded_ = ended.get_future();
    work_.start([&work = work_, self = QPointer<FollowRounds>(this), follow = follow_, now = clock_(),
                 pacer = pacer_.get(), ended = std::make_shared<std::promise<void>>(std::move(ended))] {
        FollowRound round;
        try {
            round.look = follow->look(now, [pacer] { pacer->settle(); });
        } catch (const std::exception& error) {
            round = {{}, QString::fromStdString(error.what())};
        }
        work.post(self, [self, follow, round = std::move(round)] {
            self->lookRunning_ = false;
            if (follow == self->follow_)
                emit self->roundEnded(round);
            // Started again on another window meanwhile: its first look, which waited for this one.
            else if (self->follow_)
                self->round();
        });
        // The pacer and this object may go once the look has ended.
        ended->set_value();
    });
    return true;
}

} // namespace kep
