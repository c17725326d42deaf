// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/episode_columns.h"

namespace kep {

namespace {

EpisodeCell timeCell(std::optional<Instant> time)
{
    return {EpisodeUnit::Time, !time, time.value_or(Instant{}), 0, 0};
}

EpisodeCell wholeCell(EpisodeUnit unit, std::optional<std::int64_t> whole)
{
    return {unit, !whole, Instant{}, whole.value_or(0), 0};
}

EpisodeCell realCell(EpisodeUnit unit, double real)
{
    return {unit, false, Instant{}, 0, real};
}

} // namespace

EpisodeCell episodeCell(EpisodeColumn column, std::size_t number, const StopEpisode& episode)
{
    switch (column) {
    case EpisodeColumn::Number: return wholeCell(EpisodeUnit::Count, std::int64_t(number));
    case EpisodeColumn::Start: return timeCell(episode.start);
    case EpisodeColumn::LastCloseFlash: return timeCell(episode.lastCloseFlash);
    case EpisodeColumn::AllClear: return timeCell(episode.allClear);
    case EpisodeColumn::Duration: return wholeCell(EpisodeUnit::Seconds, episode.durationSeconds());
    case EpisodeColumn::CloseFlashes: return wholeCell(EpisodeUnit::Count, episode.closeFlashes);
    case EpisodeColumn::ClosestKm: return realCell(EpisodeUnit::Km, episode.closest.km);
    case EpisodeColumn::ClosestTime: return timeCell(episode.closest.time);
    case EpisodeColumn::ClosestDirection: return realCell(EpisodeUnit::Degrees, episode.closest.direction);
    case EpisodeColumn::FirstDirection: return realCell(EpisodeUnit::Degrees, episode.firstDirection);
    case EpisodeColumn::LastDirection: return realCell(EpisodeUnit::Degrees, episode.lastDirection);
    case EpisodeColumn::Verified: return wholeCell(EpisodeUnit::Verified, episode.verified ? 1 : 0);
    case EpisodeColumn::State: return wholeCell(EpisodeUnit::State, episode.open() ? 1 : 0);
    }
    return {};
}

} // namespace kep
