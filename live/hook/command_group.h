// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A command started so that it can be ended with whatever it started: on
// POSIX systems in a process group of its own, which is killed whole; on
// Windows the process (a job object would take its children too).

#include <QProcess>

namespace kep {

// Before QProcess::start.
void startInOwnGroup(QProcess& process);

// Ends the running `process` and, where it has one, its group.
void endWithGroup(QProcess& process);

} // namespace kep
