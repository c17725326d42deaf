// SPDX-License-Identifier: GPL-3.0-or-later
#include "track/approach_alarm.h"

#include "archive/failure.h"

#include <algorithm>

namespace kep {

ApproachAlarms::ApproachAlarms(int approachMinutes) : approachSeconds_(std::int64_t(approachMinutes) * 60)
{
    if (approachMinutes < minApproachMinutes || approachMinutes > maxApproachMinutes)
        throw Failure("the approach alarm needs an approach time of 1 to 120 minutes");
}

std::vector<AlarmChange> ApproachAlarms::update(Instant now, const std::vector<CellTrack>& tracks, bool stopRuns)
{
    std::vector<AlarmChange> changes;
    const auto end = [&](ApproachAlarm& alarm, AlarmEnd why) {
        alarm.ended = now;
        alarm.endedBy = why;
        changes.push_back({false, alarm});
    };
    if (stopRuns) {
        for (ApproachAlarm& alarm : running_)
            end(alarm, AlarmEnd::StopBegan);
        running_.clear();
        // A cell may warn again of the next stop.
        if (!stopRan_)
            alarmedCells_.clear();
        stopRan_ = true;
        return changes;
    }
    stopRan_ = false;

    const auto trackOf = [&tracks](std::uint64_t cell) {
        const auto found = std::ranges::find(tracks, cell, &CellTrack::cell);
        return found == tracks.end() ? nullptr : &*found;
    };
    std::erase_if(running_, [&](ApproachAlarm& alarm) {
        const CellTrack* track = trackOf(alarm.cell);
        if (track && track->approaching())
            return false;
        end(alarm, AlarmEnd::NoLongerApproaching);
        return true;
    });
    for (const CellTrack& track : tracks) {
        if (!track.approaching() || track.eta->seconds - now.seconds > approachSeconds_
            || std::ranges::find(alarmedCells_, track.cell) != alarmedCells_.end())
            continue;
        alarmedCells_.push_back(track.cell);
        running_.push_back({track.cell, now, track, std::nullopt, std::nullopt});
        changes.push_back({true, running_.back()});
    }
    return changes;
}

} // namespace kep
