// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_hook/change_command.h"

#include "command_group.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdint>

namespace kep {

namespace {

// A ended run's exit is waited for this long at most: a killed process ends at once.
constexpr int endedWaitMs = 5000;

QString durationText(std::chrono::milliseconds timeout)
{
    if (timeout.count() % 1000 == 0)
        return QString::number(timeout.count() / 1000) + " s";
    return QString::number(timeout.count()) + " ms";
}

} // namespace

ChangeCommand::ChangeCommand(QStringList words, std::chrono::milliseconds timeout,
                             std::function<void(const QString&)> noted, std::size_t waitingLimit)
    : words_(std::move(words)),
      timeout_(timeout),
      noted_(std::move(noted)),
      waitingLimit_(waitingLimit),
      worker_([this] { work(); })
{
}

ChangeCommand::~ChangeCommand()
{
    std::deque<Run> dropped;
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
        dropped.swap(waiting_);
    }
    changed_.notify_all();
    worker_.join();
    for (const Run& run : dropped)
        noted_("the --on-change command for the " + run.change + " was not run: the watch ended");
}

void ChangeCommand::run(const QString& change, Environment environment)
{
    {
        const std::lock_guard lock(mutex_);
        if (waiting_.size() < waitingLimit_) {
            waiting_.push_back({change, std::move(environment)});
            changed_.notify_all();
            return;
        }
    }
    noted_("the --on-change command for the " + change + " was not run: " + QString::number(waitingLimit_)
           + " runs were still waiting for the one running");
}

void ChangeCommand::waitUntilIdle()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.empty() && !running_; });
}

void ChangeCommand::work()
{
    for (;;) {
        Run next;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
            if (ending_)
                return;
            next = std::move(waiting_.front());
            waiting_.pop_front();
            running_ = true;
        }
        runOne(next);
        {
            const std::lock_guard lock(mutex_);
            running_ = false;
        }
        changed_.notify_all();
    }
}

void ChangeCommand::runOne(const Run& run)
{
    const QString about = "the --on-change command for the " + run.change;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : run.environment)
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    process.setProcessEnvironment(environment);
    // Its output would come between the watch's lines: only its errors are shown, on standard error.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    startInOwnGroup(process);
    process.start(words_.front(), words_.mid(1));
    if (!process.waitForStarted(endedWaitMs)) {
        noted_(about + " cannot be started: " + words_.front() + ": " + process.errorString());
        return;
    }
    // Looked at in steps, so that the watch's end does not wait for the whole time.
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (process.waitForFinished(int(std::clamp<std::int64_t>(left.count(), 1, 200))))
            break;
        if (process.state() == QProcess::NotRunning)
            break;
        bool ending = false;
        {
            const std::lock_guard lock(mutex_);
            ending = ending_;
        }
        if (ending || std::chrono::steady_clock::now() >= deadline) {
            endWithGroup(process);
            process.waitForFinished(endedWaitMs);
            noted_(about + (ending ? QString(" was ended: the watch ended")
                                   : " did not end within " + durationText(timeout_) + " and was ended"));
            return;
        }
    }
    if (process.exitStatus() == QProcess::CrashExit)
        noted_(about + " was ended by a signal");
    else if (process.exitCode() != 0)
        noted_(about + " ended with exit status " + QString::number(process.exitCode()));
}

} // namespace kep
