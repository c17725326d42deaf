// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/follow_rounds.h"

#include "actions/local_clock.h"

#include <QMetaObject>
#include <QTimer>

#include <exception>
#include <thread>

namespace kep {

namespace {

class TimerPacer : public FollowPacer {
public:
    TimerPacer()
    {
        tick_.setInterval(1000);
    }

    void start(int roundSeconds, std::function<void()> round, std::function<void()> tick) override
    {
        stop();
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
    }

    void settle() override { std::this_thread::sleep_for(rewriteSettle); }

private:
    QTimer rounds_;
    QTimer tick_;
};

} // namespace

std::unique_ptr<FollowPacer> timerPacer()
{
    return std::make_unique<TimerPacer>();
}

FollowRounds::FollowRounds(QObject* parent)
    : QObject(parent),
      pacer_(timerPacer()),
      clock_([] { return instantOf(localNow()).value_or(Instant{}); })
{
    looks_.setMaxThreadCount(1);
}

FollowRounds::~FollowRounds()
{
    stop();
    looks_.waitForDone();
}

void FollowRounds::setPacer(std::unique_ptr<FollowPacer> pacer)
{
    // A look still running may be settling with the pacer.
    looks_.waitForDone();
    pacer_->stop();
    pacer_ = std::move(pacer);
    if (running())
        startPacer();
}

void FollowRounds::startPacer()
{
    pacer_->start(roundSeconds_, [this] { round(); }, [this] { emit ticked(); });
}

void FollowRounds::start(const QString& folder, const TextEncoding& encoding, const SafetyRule& rule, Instant t_start,
                         int roundSeconds)
{
    follow_ = std::make_shared<ViewerFollow>(folder, encoding, rule, t_start);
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
    const std::shared_ptr<ViewerFollow> follow = follow_;
    const Instant now = clock_();
    FollowPacer* pacer = pacer_.get();
    looks_.start([this, follow, now, pacer] {
        FollowRound ended;
        try {
            ended.look = follow->look(now, [pacer] { pacer->settle(); });
        } catch (const std::exception& error) {
            ended = {{}, QString::fromStdString(error.what())};
        }
        QMetaObject::invokeMethod(
            this,
            [this, follow, ended = std::move(ended)] {
                lookRunning_ = false;
                if (follow == follow_)
                    emit roundEnded(ended);
                // Started again on another window meanwhile: its first look, which waited for this one.
                else if (follow_)
                    round();
            },
            Qt::QueuedConnection);
    });
    return true;
}

} // namespace kep
