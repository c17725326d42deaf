// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The storm's track and the approach alarm of an archive followed look by
// look: each look hands in the flashes that came, and the track at the
// look's instant goes into its present. A look costs its new flashes and
// the cells of the last P minutes, not the day.

#include "live/present_state.h"

#include "track/approach_alarm.h"
#include "track/storm_tracker.h"

#include "archive/archive_series.h"
#include "archive/instant.h"
#include "timeline/flashes.h"

#include <vector>

namespace kep {

class LiveTrack {
public:
    // `rule`'s P and T, `radiusKm` R; throws Failure for any out of its range.
    LiveTrack(const TrackRule& rule, double radiusKm);

    // The flashes of `arrived` (readings read with both column sets, a
    // look's new ones or all those kept), in any order.
    void take(const ArchiveSeries& arrived);

    // Forgets every flash taken and the cells; the alarms stay. The next
    // update takes only the flashes of the P minutes before its instant.
    void restart();

    // At `at` (the look's presentEnd): hands the tracker the flashes taken
    // up to `at` in time order (those after wait for a later look), asks for
    // the tracks, and updates the approach alarm with whether a stop of
    // `present` runs at `at`; then fills present.track and present.approach.
    // Returns the alarms' changes (ApproachAlarms::update).
    std::vector<AlarmChange> update(Instant at, PresentState& present);

private:
    TrackRule rule_;
    StormTracker tracker_;
    ApproachAlarms alarms_;
    std::vector<Flash> waiting_;  // taken, not yet handed to the tracker: in time order after `arrived_`
    std::vector<Flash> arrived_;  // taken since the last update, in the order taken
    bool fresh_ = true;           // no update since the start or a restart
};

} // namespace kep
