// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checks every safety log function makes of what it is given.

#include "safety/safety_log.h"

namespace kep {

// Throws Failure unless the gap lies in 1 to 1440 minutes and the window does not end before it starts.
void checkWindow(Instant t_start, Instant t_end, int gapMinutes);

// checkWindow, and the radius above 0 and the wait in 1 to 1440 minutes.
void checkRule(Instant t_start, Instant t_end, const SafetyRule& rule);

} // namespace kep
