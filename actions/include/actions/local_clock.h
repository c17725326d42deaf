// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer's local clock, read as calendar fields.

#include "archive/instant.h"

namespace kep {

// The local date and time now, to the second. The one place the programs read
// the local clock: kep-plot's --day and --last and the storm viewer's quick
// windows take it as plain calendar fields.
CalendarTime localNow();

} // namespace kep
