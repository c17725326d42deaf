// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/background_work.h"

#include "parallel/parallel_steps.h"

#include <QMetaObject>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace kep {

BackgroundWork::BackgroundWork(QObject* parent) : QObject(parent)
{
    for (QThreadPool* pool : {&pool_, &ending_})
        pool->setMaxThreadCount(viewerThreads);
    ending_.setExpiryTimeout(0);
}

BackgroundWork::~BackgroundWork()
{
    waitForDone();
}

void BackgroundWork::start(std::function<void()> step, StepThread thread)
{
    (thread == StepThread::Kept ? pool_ : ending_).start(std::move(step));
}

void BackgroundWork::waitForDone()
{
    pool_.waitForDone();
    ending_.waitForDone();
}

void BackgroundWork::queue(std::function<void()> then)
{
    QMetaObject::invokeMethod(this, std::move(then), Qt::QueuedConnection);
}

void BackgroundWork::atOnce(std::size_t count, const std::function<void(std::size_t)>& work)
{
    if (count == 0)
        return;
    // Counted under a mutex, not by std::latch: the latter's wait, without a
    // futex (Windows), can miss the last count and wait for ever.
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t running = 0;
    std::vector<std::size_t> here{0};
    for (std::size_t i = 1; i < count; ++i) {
        {
            const std::lock_guard lock(mutex);
            ++running;
        }
        const bool started = pool_.tryStart([&, i] {
            work(i);
            const std::lock_guard lock(mutex);
            --running;
            changed.notify_all();
        });
        if (!started) {
            const std::lock_guard lock(mutex);
            --running;
            here.push_back(i);
        }
    }
    for (const std::size_t i : here)
        work(i);
    std::unique_lock lock(mutex);
    changed.wait(lock, [&running] { return running == 0; });
}

} // namespace kep
