// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_group.h"

#include <signal.h>
#include <unistd.h>

namespace kep {

void startInOwnGroup(QProcess& process)
{
    // In the child between fork and exec, where only async-signal-safe calls
    // may be made. The watch holds its stop signals back (to take them
    // between rounds); the command must not inherit that.
    process.setChildProcessModifier([] {
        ::setpgid(0, 0);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
    });
}

void endWithGroup(QProcess& process)
{
    const qint64 id = process.processId();
    if (id > 0)
        ::kill(-pid_t(id), SIGKILL);
    process.kill();
}

} // namespace kep
