// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/background_work.h"

#include "parallel/parallel_steps.h"

#include <QMetaObject>

#include <latch>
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
    std::latch ended(static_cast<std::ptrdiff_t>(count - 1));
    std::vector<std::size_t> here{0};
    for (std::size_t i = 1; i < count; ++i) {
        if (!pool_.tryStart([&work, &ended, i] {
                work(i);
                ended.count_down();
            })) {
            here.push_back(i);
            ended.count_down();
        }
    }
    for (const std::size_t i : here)
        work(i);
    ended.wait();
}

} // namespace kep
