// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_follow.h"

#include <limits>
#include <utility>

namespace kep {

namespace {

constexpr Instant noEnd{std::numeric_limits<std::int64_t>::max()};

} // namespace

LiveFollow::LiveFollow(QString folderPath, TextEncoding encoding, const SafetyRule& rule)
    : reader_(std::move(folderPath), std::move(encoding), liveColumnSets), rule_(rule)
{
}

LiveUpdate LiveFollow::update(Instant t_start, Instant now)
{
    const Instant from = readingStart(t_start, rule_);
    ReadRound round = reader_.read(from, now);
    LiveUpdate update;
    update.changed = readings_.take(round);
    readings_.dropBefore(from);
    update.files = std::move(round.files);
    update.notes = std::move(round.notes);
    const LiveSeries kept = readings_.between(from, noEnd);
    update.present = presentState(kept.warnings, kept.both, t_start, now, rule_);
    return update;
}

LiveSeries LiveFollow::readings(Instant from, Instant to) const
{
    return readings_.between(from, to);
}

SafetyLog LiveFollow::safetyLog(Instant t_start, Instant t_end) const
{
    return kep::safetyLog(readings_.between(readingStart(t_start, rule_), t_end).both, t_start, t_end, rule_);
}

} // namespace kep
