// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/stop_signals.h"

#include "output/file_replacement.h"

#include <windows.h>

#include <cstdint>

namespace kep {

namespace {

HANDLE stopEvent = nullptr;
// The handler set, for deliverStop.
PHANDLER_ROUTINE handler = nullptr;

// How long the console's close leaves the watch to end, in milliseconds:
// the system ends the process once the handler returns, and at the latest
// five seconds after the close.
constexpr DWORD closeWait = 4000;

bool endsTheProcess(DWORD event)
{
    return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

// The watch's, on a thread of its own: the stop is taken where the watch
// asks for it. A close ends the process when this returns: it waits for the
// watch to end first, which ends this thread too, and removes what is still
// being written should the time run out.
BOOL WINAPI onConsoleStop(DWORD event)
{
    SetEvent(stopEvent);
    if (endsTheProcess(event)) {
        Sleep(closeWait);
        removeTemporariesBeingWritten();
    }
    return TRUE;
}

// Any other action's: the next handler, the system's, ends the process.
// Ctrl+C, Ctrl+Break and the console's close alike.
BOOL WINAPI onConsoleEnd(DWORD)
{
    removeTemporariesBeingWritten();
    return FALSE;
}

} // namespace

void holdStopSignals()
{
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    handler = onConsoleStop;
    SetConsoleCtrlHandler(onConsoleStop, TRUE);
}

void endAtStopSignals()
{
    handler = onConsoleEnd;
    SetConsoleCtrlHandler(onConsoleEnd, TRUE);
}

bool stopSignalled()
{
    return WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0;
}

bool waitForStopSignal(std::chrono::milliseconds pause)
{
    return WaitForSingleObject(stopEvent, DWORD(pause.count())) == WAIT_OBJECT_0;
}

void deliverStop(Stop stop)
{
    const DWORD event = stop == Stop::Close ? CTRL_CLOSE_EVENT : CTRL_C_EVENT;
    const auto run = [](void* given) -> DWORD {
        const auto event = DWORD(reinterpret_cast<std::uintptr_t>(given));
        const bool handled = handler && handler(event);
        // The system ends the process after a close's handlers, and after
        // Ctrl+C's when none of them took it.
        if (endsTheProcess(event) || !handled)
            ExitProcess(STATUS_CONTROL_C_EXIT);
        return 0;
    };
    if (const HANDLE thread = CreateThread(nullptr, 0, run, reinterpret_cast<void*>(std::uintptr_t(event)), 0, nullptr))
        CloseHandle(thread);
}

} // namespace kep
