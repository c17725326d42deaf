// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_group.h"

namespace kep {

void startInOwnGroup(QProcess&) {}

void endWithGroup(QProcess& process)
{
    process.kill();
}

} // namespace kep
