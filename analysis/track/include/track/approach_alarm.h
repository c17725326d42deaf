// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The approach alarm: raised when a storm cell's near edge is expected within
// the stop radius in at most T minutes while no stop runs; it ends when the
// stop begins or the cell no longer approaches. A cell raises it at most once
// before each stop: a warning that lapses and comes back is not a new one.

#include "track/storm_tracker.h"

#include "archive/instant.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kep {

enum class AlarmEnd {
    StopBegan,          // the stop it warned of, or another, began
    NoLongerApproaching,  // its cell has no track, or no ETA, any more
};

struct ApproachAlarm {
    std::uint64_t cell = 0;  // CellTrack::cell
    Instant raised;
    CellTrack track;  // the cell's track when it was raised
    std::optional<Instant> ended;
    std::optional<AlarmEnd> endedBy;
};

// One change of the alarms at an update.
struct AlarmChange {
    bool raised = false;  // raised, or else ended
    ApproachAlarm alarm;
};

class ApproachAlarms {
public:
    // `approachMinutes` is T, 1 to 120 (Failure otherwise).
    explicit ApproachAlarms(int approachMinutes);

    // At `now`, with the tracks at `now` (StormTracker::update) and whether a
    // stop runs: when a stop runs, every running alarm ends and none is
    // raised; otherwise the alarms whose cell no longer approaches end, and
    // an approaching cell whose ETA lies at most T minutes ahead raises one
    // unless it did since the last stop began. Returns the changes, the ended
    // ones first, each in the order of the cells' numbers.
    std::vector<AlarmChange> update(Instant now, const std::vector<CellTrack>& tracks, bool stopRuns);

    // The alarms running, in the order they were raised.
    const std::vector<ApproachAlarm>& running() const { return running_; }

private:
    std::int64_t approachSeconds_;
    std::vector<ApproachAlarm> running_;
    std::vector<std::uint64_t> alarmedCells_;  // cells that raised one since the last stop began
    bool stopRan_ = false;                     // at the last update
};

} // namespace kep
