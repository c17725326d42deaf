// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/stop_signals.h"

#include "output/file_replacement.h"

#include <signal.h>

#include <cerrno>
#include <ctime>

namespace kep {

namespace {

// Those the program was not started to ignore: a signal held back would
// stay pending, and SIGHUP under nohup would stop the watch.
sigset_t stopSignals()
{
    sigset_t stops;
    sigemptyset(&stops);
    for (const int stop : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        if (sigaction(stop, nullptr, &action) != 0 || action.sa_handler != SIG_IGN)
            sigaddset(&stops, stop);
    }
    return stops;
}

} // namespace

void holdStopSignals()
{
    const sigset_t stops = stopSignals();
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
}

void endAtStopSignals()
{
    removeTemporariesAtStopSignals();
}

bool stopSignalled()
{
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1
           || sigismember(&pending, SIGHUP) == 1;
}

bool waitForStopSignal(std::chrono::milliseconds pause)
{
    using std::chrono::steady_clock;
    const sigset_t stops = stopSignals();
    const steady_clock::time_point until = steady_clock::now() + pause;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - steady_clock::now());
        if (left.count() <= 0)
            return false;
        const timespec timeout{time_t(left.count() / 1000000000), long(left.count() % 1000000000)};
        // Taken here rather than delivered: the caller ends as it sees fit.
        if (sigtimedwait(&stops, nullptr, &timeout) >= 0)
            return true;
        // Woken by another signal: sleep on for the rest.
        if (errno != EINTR && errno != EAGAIN)
            return false;
    }
}

void deliverStop(Stop stop)
{
    ::raise(stop == Stop::Close ? SIGHUP : SIGINT);
}

} // namespace kep

