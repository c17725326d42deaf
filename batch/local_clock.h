// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer's local clock, read as calendar fields.

#include "archive/instant.h"

namespace kep {

// The local date and time now, to the second. The one place the program reads
// the local clock: --day and --last take it as plain calendar fields.
CalendarTime localNow();

} // namespace kep
