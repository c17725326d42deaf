// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Follow: a window that ends at the present grows as the detector writes.
// Each look reads only what was appended, through the live library
// (live/live_follow.h) as kep-plot watch does, with every column for the
// views besides: a file read again from its start gives up what it gave
// before, so the readings handed on are always those of the files as they
// are, and the present is the watch's.

#include "live/live_follow.h"
#include "live/present_state.h"

#include "archive/archive_series.h"
#include "archive/instant.h"
#include "archive/text_encoding.h"
#include "chart_interface/chart_maker.h"
#include "safety/safety_log.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kep {

// What one look brought.
struct FollowLook {
    // Readings came or went (a file grew, was written anew or left the
    // window): `readings` replaces what is shown.
    bool changed = false;
    // Every column, from the rule's wait before the window's start to
    // `end`; only when changed.
    SharedSeries readings;
    // The present at the look, or that of the look before while a file
    // written anew still grew as it was read (LiveUpdate::held).
    PresentState present;
    // Where the window now ends: the present, or the last reading when the
    // detector's clock runs ahead.
    Instant end;
    // What could not be read or may be misread, as kep-plot watch says it.
    QStringList notes;
};

class ViewerFollow {
public:
    // Follows `folder` for the window from `t_start` that runs to now.
    // `rule` is the safety log's R, W and G, `track` the storm track's P and T.
    ViewerFollow(const QString& folder, TextEncoding encoding, const SafetyRule& rule, const TrackRule& track,
                 Instant t_start);

    // Reads what the detector appended and works out the present at `now`;
    // `settle` as LiveFollow::update takes it. Throws Failure as the safety log does.
    FollowLook look(Instant now, const std::function<void()>& settle = {});

private:
    LiveFollow live_;
    Instant t_start_;
    Instant readFrom_;  // the rule's wait before t_start_
};

// Whether a window ending at `end` ends at the present minute `now`: Follow
// is on by default for it.
bool endsAtPresent(Instant end, Instant now);

} // namespace kep
