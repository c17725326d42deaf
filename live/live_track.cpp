// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_track.h"

#include <algorithm>
#include <iterator>

namespace kep {

namespace {

// Whether a stop runs at `t`: from the episode's start up to its all-clear
// (its last close flash + W) as known from the readings up to `t`; a close
// flash after it would start another episode.
bool stopRunsAt(const PresentState& present, Instant t)
{
    return present.episode && present.allClear && present.episode->start <= t && t < *present.allClear;
}

} // namespace

LiveTrack::LiveTrack(const TrackRule& rule, double radiusKm)
    : rule_(rule), tracker_(rule, radiusKm), alarms_(rule.approachMinutes)
{
}

void LiveTrack::take(const ArchiveSeries& arrived)
{
    if (arrived.size() == 0)
        return;
    const FlashSlots flashes(arrived, "the storm's track");
    for (std::size_t reading = 0; reading < arrived.size(); ++reading)
        for (std::size_t slot = 0; slot < FlashSlots::count; ++slot)
            if (const auto flash = flashes.at(reading, slot))
                arrived_.push_back(*flash);
}

void LiveTrack::restart()
{
    tracker_.clear();
    waiting_.clear();
    arrived_.clear();
    fresh_ = true;
}

std::vector<AlarmChange> LiveTrack::update(Instant at, PresentState& present)
{
    // Time order, those of one second in the order taken (reading order, slot by slot), as a pass over the archive.
    const auto byTime = [](const Flash& a, const Flash& b) { return a.time < b.time; };
    std::ranges::stable_sort(arrived_, byTime);
    const auto merged = waiting_.insert(waiting_.end(), arrived_.begin(), arrived_.end());
    std::inplace_merge(waiting_.begin(), merged, waiting_.end(), byTime);
    arrived_.clear();

    const Instant periodStart{at.seconds - std::int64_t(rule_.trackMinutes) * 60};
    const auto due = std::ranges::upper_bound(waiting_, at, {}, &Flash::time);
    for (auto flash = waiting_.begin(); flash != due; ++flash)
        if (!fresh_ || flash->time >= periodStart)
            tracker_.add(*flash);
    waiting_.erase(waiting_.begin(), due);
    fresh_ = false;

    const std::vector<CellTrack>& tracks = tracker_.update(at);
    std::vector<AlarmChange> changes = alarms_.update(at, tracks, stopRunsAt(present, at));
    const CellTrack* first = firstToArrive(tracks);
    present.track = first ? std::optional(*first) : std::nullopt;
    present.approach.reset();
    for (const ApproachAlarm& alarm : alarms_.running())
        if (!present.approach || (first && alarm.cell == first->cell))
            present.approach = alarm;
    return changes;
}

} // namespace kep
