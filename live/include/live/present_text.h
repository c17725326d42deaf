// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The present in one line, for a status strip or a status line:
//   Clear since 13:02:40
//   Approach alarm since 13:55:00
//   STOP since 14:01:12: last close flash 14:05:12, 12.3 km, bearing 225; all clear at 14:35:12 (in 17:23)
//   Unverified: no reading since 14:10:12

#include "live/present_state.h"

#include <QString>

namespace kep {

// `state` told at `now`, which may be later than state.updated: a strip that
// ticks each second counts down to the all-clear without reading again.
// Times carry their date when it is not the day of `now`.
QString presentText(const PresentState& state, Instant now);

// presentText and the storm's track after "; " when the present has one
// (not while unverified: the track is as old as the last reading), for the
// watch's status line and the health document:
//   Approach alarm since 13:55:00; approaching from SE at 82 km/h, at 18.5 km in about 12 min (plus or minus 4)
QString presentTextWithTrack(const PresentState& state, Instant now);

// The track told at `now`, for the present's line, the viewer's strip and the page:
//   approaching from SE at 82 km/h, at 18.5 km in about 12 min (plus or minus 4)
//   within the radius, from SE at 82 km/h, at 12.0 km
// (the centre's compass point, speed over the ground and distance; the
// minutes to the ETA of its near edge, at least 1, and their uncertainty,
// left out when there is none). Without an ETA:
//   from SE at 82 km/h, at 48.0 km
QString trackText(const CellTrack& track, Instant now);

} // namespace kep
