// SPDX-License-Identifier: GPL-3.0-or-later
// The approach alarms of a window, as a watch looking once a minute would
// have raised them.

#include "safety/warning_performance.h"

#include "rule_checks.h"

#include "archive/time_spans.h"
#include "timeline/flashes.h"

namespace kep {

std::vector<ApproachAlarm> approachAlarms(const ArchiveSeries& readings, Instant t_start, Instant t_end,
                                          const SafetyRule& rule, const TrackRule& track,
                                          const std::vector<StopEpisode>& episodes)
{
    checkRule(t_start, t_end, rule);
    StormTracker tracker(track, rule.radiusKm);
    ApproachAlarms alarms(track.approachMinutes);
    const FlashSlots flashes(readings, "the approach alarm");

    std::vector<ApproachAlarm> raised;
    Instant round = t_start;
    // Asks for the tracks at each round before `t`, while the tracker holds a cell; rounds without one change nothing.
    const auto roundsBefore = [&](Instant t) {
        for (; round < t; round.seconds += alarmRoundSeconds) {
            if (tracker.cellCount() == 0) {
                const std::int64_t skipped = (t.seconds - round.seconds - 1) / alarmRoundSeconds;
                round.seconds += skipped * alarmRoundSeconds;
                continue;
            }
            const bool stopRuns = stopRunsAt(episodes, round);
            for (const AlarmChange& change : alarms.update(round, tracker.update(round), stopRuns))
                if (change.raised)
                    raised.push_back(change.alarm);
        }
    };
    const Instant from{t_start.seconds - std::int64_t(track.trackMinutes) * 60};
    for (std::size_t reading : readingsInTimeOrder<std::size_t>(readings.datelist, from, t_end)) {
        roundsBefore(readings.datelist[reading]);
        for (std::size_t slot = 0; slot < FlashSlots::count; ++slot)
            if (const auto flash = flashes.at(reading, slot))
                tracker.add(*flash);
    }
    roundsBefore(t_end);
    return raised;
}

} // namespace kep
