// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/system_stops.h"

#include <sys/wait.h>

#include <csignal>

namespace kep::test {

bool endedByStop(int status)
{
    return WIFSIGNALED(status)
           && (WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGHUP);
}

} // namespace kep::test
