// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Follow: a window that ends at the present grows as the detector writes.
// Each look reads only what was appended: with every column for the views
// (after the end they show), and through the live library for the present
// (live/live_follow.h), which the status strip tells.

#include "live/live_follow.h"
#include "live/present_state.h"

#include "archive/archive_series.h"
#include "archive/incremental_reader.h"
#include "archive/instant.h"
#include "archive/text_encoding.h"
#include "safety/safety_log.h"

#include <QString>
#include <QStringList>

namespace kep {

// What one look brought.
struct FollowLook {
    // The readings after those shown, every column; empty when none came.
    ArchiveSeries later;
    // A file shown was rewritten or replaced: what is shown no longer stands
    // and the window must be read again.
    bool readAgain = false;
    PresentState present;
    // Where the window now ends: the present, or the last reading when the
    // detector's clock runs ahead.
    Instant end;
    QStringList notes;
};

class ViewerFollow {
public:
    // Follows `folder` for the window from `t_start` whose readings up to
    // `shownEnd` (included) are shown. `rule` is the safety log's R, W and G.
    ViewerFollow(const QString& folder, TextEncoding encoding, const SafetyRule& rule, Instant t_start,
                 Instant shownEnd);

    // Reads what the detector appended and works out the present at `now`.
    // Throws Failure as the safety log does.
    FollowLook look(Instant now);

private:
    IncrementalReader views_;  // every column, from just after the end shown
    LiveFollow present_;
    Instant t_start_;
    Instant after_;  // the first second not shown when following began
};

// Whether a window ending at `end` ends at the present minute `now`: Follow
// is on by default for it.
bool endsAtPresent(Instant end, Instant now);

} // namespace kep
