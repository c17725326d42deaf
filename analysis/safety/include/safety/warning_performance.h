// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How well the warnings warned of the stops in a window: the approach alarms
// raised from the storm's track, and the detector's own levels 1 and 2, each
// scored by its probability of detection, its false alarm ratio and its lead.

#include "safety/safety_log.h"
#include "track/approach_alarm.h"
#include "track/storm_tracker.h"

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kep {

// Over the archive the tracks are asked for once a minute from the window's
// start, as a watch that looks every 60 seconds would ask.
inline constexpr int alarmRoundSeconds = 60;
// An approach alarm warned of the first stop that begins within its ETA and
// this many minutes after it; a rise of the level, of the first that begins
// within the lead hour after it.
inline constexpr int alarmGraceMinutes = 30;
// Leads are looked for within this many seconds before a stop begins.
inline constexpr std::int64_t leadHourSeconds = 3600;
// A stop is warned when its lead is at least this many seconds.
inline constexpr std::int64_t warnedLeadSeconds = 300;

// An alarm and what came of it.
struct ScoredAlarm {
    ApproachAlarm alarm;
    std::optional<std::size_t> episode;  // the listed episode it warned of (an index); nothing when false or unsettled
    bool settled = true;  // false: no stop began yet and its time to be right runs past the window's end
    std::optional<std::int64_t> lead_s;  // from its raising to that episode's start

    bool falseAlarm() const { return settled && !episode; }
};

// The leads of one listed episode, seconds to its start; nothing when none.
struct EpisodeLeads {
    std::optional<std::int64_t> alarm_s;   // from the first approach alarm that warned of it, within the hour
    std::optional<std::int64_t> level1_s;  // from the first reading at level 1 or more within the hour
    std::optional<std::int64_t> level2_s;  // ... at level 2 or more

    bool operator==(const EpisodeLeads&) const = default;
};

// One warning's figures over the window.
struct WarningScore {
    std::int64_t stops = 0;        // listed episodes that begin in the window
    std::int64_t warned = 0;       // of them, those warned at least 5 minutes ahead
    std::int64_t alarms = 0;       // settled alarms raised in the window
    std::int64_t falseAlarms = 0;  // of them, those no stop followed
    std::optional<std::int64_t> medianLead_s;  // over the counted stops that have a lead

    std::optional<double> probabilityOfDetection() const;  // warned / stops; nothing without a stop
    std::optional<double> falseAlarmRatio() const;  // falseAlarms / alarms; nothing without an alarm

    bool operator==(const WarningScore&) const = default;
};

struct WarningPerformance {
    std::vector<ScoredAlarm> alarms;  // the approach alarms raised in the window, in order
    std::vector<EpisodeLeads> leads;  // one per listed episode, in their order
    WarningScore approach;
    WarningScore level1;  // a rise to level 1 or more while no stop runs is an alarm
    WarningScore level2;  // ... to level 2 or more
};

// The readings a window's performance needs: from the track's period, or
// the lead hour and the wait before it, before `t_start`, whichever is longer.
Instant performanceReadingStart(Instant t_start, const SafetyRule& rule, const TrackRule& track);

// The approach alarms of the window: the tracks of the flashes from P before
// `t_start` to `t_end`, asked for at `t_start` and every minute after it
// before `t_end`, each time with the flashes up to then; a stop runs while
// one of `episodes` (the window's, as stopEpisodes lists them) does.
std::vector<ApproachAlarm> approachAlarms(const ArchiveSeries& readings, Instant t_start, Instant t_end,
                                          const SafetyRule& rule, const TrackRule& track,
                                          const std::vector<StopEpisode>& episodes);

// The performance of the warnings of the window (readings from
// performanceReadingStart) against its listed episodes `episodes`: the
// approach alarms of approachAlarms, scored by scoreWarnings.
WarningPerformance warningPerformance(const ArchiveSeries& readings, Instant t_start, Instant t_end,
                                      const SafetyRule& rule, const TrackRule& track,
                                      const std::vector<StopEpisode>& episodes);

// The score of `alarms` (raised in the window, in order) and of the
// detector's levels in `readings` against the listed episodes `episodes`:
//
// An approach alarm warned of the first listed episode that begins after it
// is raised and no later than its ETA plus 30 minutes, with the lead from
// its raising to that start; it is false when none does, and unsettled when
// that time runs past `t_end` with none begun. A rise of the level (a reading
// at level L or more after one below L) while no stop runs is a level alarm,
// which warned of the first episode beginning within the hour after it, and
// is scored the same way.
//
// An episode's alarm lead is from the first approach alarm that warned of it
// within the hour before its start; its level leads from the first reading at
// level 1 (2) or more within that hour, after the all-clear of the stop
// before it.
//
// The stops counted are the listed episodes that begin at `t_start` or
// later; one is warned when its lead is at least 5 minutes; the median lead is
// that of the counted stops with a lead. The alarms counted are the settled
// ones. Throws Failure as stopEpisodes does.
WarningPerformance scoreWarnings(std::vector<ApproachAlarm> alarms, const ArchiveSeries& readings, Instant t_start,
                                 Instant t_end, const SafetyRule& rule, const std::vector<StopEpisode>& episodes);

// "Approach alarm: 17 of 20 stops warned at least 5 min ahead (POD 0.85), 3
// of 20 alarms false (FAR 0.15), median lead 0:14:30", after `name`; "-" for
// a ratio or lead there is none of.
QString scoreLine(std::string_view name, const WarningScore& score);

// The three lines of a performance: "Approach alarm", "Level 1 or more", "Level 2 or more".
std::vector<QString> scoreLines(const WarningPerformance& performance);

} // namespace kep
