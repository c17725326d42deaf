// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The present in one line, for a status strip or a status line:
//   Clear since 13:02:40
//   STOP since 14:01:12: last close flash 14:05:12, 12.3 km, bearing 225; all clear at 14:35:12 (in 17:23)
//   Unverified: no reading since 14:10:12

#include "live/present_state.h"

#include <QString>

namespace kep {

// `state` told at `now`, which may be later than state.updated: a strip that
// ticks each second counts down to the all-clear without reading again.
// Times carry their date when it is not the day of `now`.
QString presentText(const PresentState& state, Instant now);

} // namespace kep
