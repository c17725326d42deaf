// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/present_state.h"

#include "timeline/flashes.h"
#include "timeline/time_order.h"

#include <algorithm>
#include <limits>

namespace kep {

namespace {

constexpr Instant noEnd{std::numeric_limits<std::int64_t>::max()};
constexpr std::int64_t hour = 3600;

// The flag of the last reading at `time`, in reading order; 0 when the
// warning set did not keep it (level none and flag 0).
std::int32_t flagAt(const ArchiveSeries& warnings, Instant time)
{
    std::int32_t flag = 0;
    for (std::size_t i = 0; i < warnings.size(); ++i)
        if (warnings.datelist[i] == time)
            flag = warnings.warning_flag[i];
    return flag;
}

// The flashes of the readings after `after` up to `upTo`.
std::int64_t flashesBetween(const ArchiveSeries& both, Instant after, Instant upTo)
{
    const FlashSlots flashSlots(both, "the live view");
    std::int64_t flashes = 0;
    for (std::size_t reading = 0; reading < both.size(); ++reading) {
        if (both.datelist[reading] <= after || both.datelist[reading] > upTo)
            continue;
        for (std::size_t slot = 0; slot < FlashSlots::count; ++slot)
            flashes += flashSlots.at(reading, slot).has_value();
    }
    return flashes;
}

} // namespace

bool approachRuns(const PresentState& present)
{
    return present.state == StopState::Clear && present.approach.has_value();
}

Instant presentEnd(const PresentState& present)
{
    return std::max(present.updated, present.lastReading.value_or(present.updated));
}

PresentState presentState(const ArchiveSeries& warnings, const ArchiveSeries& both, Instant t_start, Instant now,
                          const SafetyRule& rule)
{
    PresentState present;
    present.updated = now;
    const Instant latest{now.seconds + maxClockLeadSeconds};
    const std::vector<TimeRun> runs = inTimeOrder(both.levelRuns, readingStart(t_start, rule), Instant{latest.seconds + 1});
    if (!runs.empty()) {
        present.lastReading = Instant{runs.back().last()};
        present.level = runs.back().level;
        present.flag = flagAt(warnings, *present.lastReading);
    }
    present.flashesLastHour = flashesBetween(both, Instant{now.seconds - hour}, latest);

    // The window runs past its last reading by a second, so that a stop that
    // begins at the last reading is in it.
    const Instant end = presentEnd(present);
    const std::vector<StopEpisode> episodes = stopEpisodes(both, t_start, Instant{end.seconds + 1}, rule);
    if (!episodes.empty()) {
        present.episode = episodes.back();
        present.allClear = Instant{present.episode->lastCloseFlash.seconds + std::int64_t(rule.waitMinutes) * 60};
    }

    if (!present.lastReading) {
        present.state = StopState::Unverified;
    } else if (now.seconds - present.lastReading->seconds > std::int64_t(rule.gapMinutes) * 60) {
        present.state = StopState::Unverified;
        present.since = present.lastReading;
    } else if (present.episode && present.episode->open()) {
        present.state = StopState::Stop;
        present.since = present.episode->start;
    } else {
        present.state = StopState::Clear;
        const auto firstInWindow = std::ranges::find_if(runs, [t_start](const TimeRun& run) {
            return run.last() >= t_start.seconds;
        });
        if (present.episode)
            present.since = present.allClear;
        else if (firstInWindow != runs.end())
            present.since = Instant{clipped(*firstInWindow, t_start, noEnd)->first};
    }
    return present;
}

} // namespace kep
