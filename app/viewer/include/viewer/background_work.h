// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every step the storm viewer runs off the window's thread, or on several
// threads at once, goes through one BackgroundWork that the window owns: a
// read of a window, a count of the tables, a look of Follow, the views drawn
// together. A step's result comes back on the window's thread through
// post(), and is dropped when what asked for it is gone by then, so that
// the window's thread never waits for a step it no longer needs, but at the
// end. How many threads the steps take at most is parallel/parallel_steps.h's
// viewerThreads.

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <cstddef>
#include <functional>

namespace kep {

// Where a step runs: on a thread the pool keeps awake for the next step, or
// on one that ends with the step, for a step that leaves memory on its
// thread: the C library keeps a thread's heap while the thread lives, and a
// read of 100 days peaks about 3 MB higher on a thread the pool keeps.
enum class StepThread { Kept, EndsWithStep };

class BackgroundWork : public QObject {
    Q_OBJECT

public:
    explicit BackgroundWork(QObject* parent = nullptr);
    // Waits for every step still running; what they post after is dropped.
    ~BackgroundWork() override;

    // Runs `step` on a thread of the pool, never on the caller's. `step`
    // must catch what it throws, and hand its result back with post().
    void start(std::function<void()> step, StepThread thread = StepThread::Kept);
    // From a step, on any thread: `then` runs on this object's thread,
    // queued, unless `receiver` is gone by then.
    template <typename Receiver>
    void post(QPointer<Receiver> receiver, std::function<void()> then)
    {
        queue([receiver = std::move(receiver), then = std::move(then)] {
            if (receiver)
                then();
        });
    }

    // Calls `work(i)` for every i below `count` at once, `work(0)` on the
    // caller's thread and each other on a thread of the pool (on the
    // caller's after the first, when the pool has no thread free), and
    // returns once every call ended. `work` must not throw.
    void atOnce(std::size_t count, const std::function<void(std::size_t)>& work);

    // Returns once no step runs.
    void waitForDone();

private:
    void queue(std::function<void()> then);

    QThreadPool pool_;
    QThreadPool ending_;  // threads that end with their step
};

} // namespace kep
