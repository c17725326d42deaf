// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the present looks like to people deciding about outdoor work: stopped
// or clear, since when, the last close flash and the all-clear; or unverified
// while the detector is silent; and a storm approaching, its track and the
// approach alarm.

#include "safety/safety_log.h"
#include "track/approach_alarm.h"
#include "track/storm_tracker.h"

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <cstdint>
#include <optional>

namespace kep {

enum class StopState {
    Clear,       // no stop is running
    Stop,        // a stop episode is running: its all-clear has not come with a reading at or after it
    Unverified,  // no reading for more than G minutes: no data is not no lightning
};

struct PresentState {
    Instant updated;                     // now
    std::optional<Instant> lastReading;  // the latest reading; nothing when there is none
    // The last reading's level, 1 caution, 2 warning, 3 alert, else 0 (any
    // other level logged is none, as on the charts), and its flag.
    int level = 0;
    std::int32_t flag = 0;
    StopState state = StopState::Unverified;
    // Clear: the all-clear of the window's last stop, or its first reading
    // when it had none; Stop: the stop's start; Unverified: the last reading.
    std::optional<Instant> since;
    // The window's last stop episode (the one running while Stop), with its
    // all-clear (its last close flash + W), also while it runs.
    std::optional<StopEpisode> episode;
    std::optional<Instant> allClear;
    std::int64_t flashesLastHour = 0;  // flashes (each slot counts) of the readings after now - 60 min
    // The approaching cell whose edge is expected within R first
    // (firstToArrive), and the approach alarm running; nothing when none.
    // Filled by whoever follows the storm's track (LiveFollow).
    std::optional<CellTrack> track;
    std::optional<ApproachAlarm> approach;
};

// A detector's clock left on summer time, or set to a neighbouring zone, runs
// an hour or two ahead of this computer's: its readings up to this far ahead
// of now are the present. One further ahead is not (the earlier file that a
// window takes in name order may be of a later month).
inline constexpr std::int64_t maxClockLeadSeconds = 2 * 3600;

// While an approach alarm runs and no stop does (nor is the present
// unverified): the present is a storm approaching.
bool approachRuns(const PresentState& present);

// The present at `now`, for a window from `t_start` to now, from its
// readings read from readingStart(t_start, rule) with the warning set
// (`warnings`) and both sets (`both`), as the safety log takes them. The
// window runs to presentEnd: readings ahead of `now` count, up to
// maxClockLeadSeconds; those further ahead are left out. The track and the
// approach alarm are left empty. Throws Failure as the safety log does.
PresentState presentState(const ArchiveSeries& warnings, const ArchiveSeries& both, Instant t_start, Instant now,
                          const SafetyRule& rule);

// Where a window that runs to now ends: now, or the last reading when the
// detector's clock runs ahead of this computer's (by maxClockLeadSeconds at
// most, as presentState takes them).
Instant presentEnd(const PresentState& present);

} // namespace kep
