// SPDX-License-Identifier: GPL-3.0-or-later
#include "stop_signals.h"

#ifdef _WIN32

#include <windows.h>

namespace kep {

namespace {

HANDLE stopEvent = nullptr;

// Windows calls this on a thread of its own, so it only sets the event that the two functions
// below look at. TRUE marks the Ctrl+C as handled, which keeps the default handler from ending the
// process.
BOOL WINAPI onConsoleStop(DWORD)
{
    SetEvent(stopEvent);
    return TRUE;
}

} // namespace

void holdStopSignals()
{
    // Manual reset, so once set the event stays set and later checks see it too. It is created
    // before the handler that uses it is registered.
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onConsoleStop, TRUE);
}

bool stopSignalled()
{
    return WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0;
}

bool waitForStopSignal(std::chrono::milliseconds pause)
{
    return WaitForSingleObject(stopEvent, DWORD(pause.count())) == WAIT_OBJECT_0;
}

} // namespace kep

#else

#include <signal.h>

#include <cerrno>
#include <ctime>

namespace kep {

namespace {

sigset_t stopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

} // namespace

void holdStopSignals()
{
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

bool stopSignalled()
{
    // A blocked signal stays pending, and looking does not take it: a later waitForStopSignal()
    // can still receive it.
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1;
}

bool waitForStopSignal(std::chrono::milliseconds pause)
{
    using std::chrono::steady_clock;
    const sigset_t signals = stopSignals();
    // A fixed end time keeps interruptions from lengthening the pause.
    const steady_clock::time_point until = steady_clock::now() + pause;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - steady_clock::now());
        if (left.count() <= 0)
            return false;
        // 1500 ms left become 1 s and 500000000 ns, as the nanoseconds must stay below one second.
        const timespec timeout{time_t(left.count() / 1000000000), long(left.count() % 1000000000)};
        // Taken here rather than delivered: the caller ends as it sees fit.
        if (sigtimedwait(&signals, nullptr, &timeout) >= 0)
            return true;
        // Woken by another signal: sleep on for the rest.
        if (errno != EINTR && errno != EAGAIN)
            return false;
    }
}

} // namespace kep

#endif
