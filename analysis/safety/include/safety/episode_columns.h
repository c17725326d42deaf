// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The columns of a stop episode: the one list that the episodes file, the
// storm viewer's Stops table and kep-plot safety's printed table take theirs
// from. Each shows them in this order, all or some, and writes each cell by
// its column's unit in its own way.

#include "safety/safety_log.h"

#include "archive/instant.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kep {

enum class EpisodeColumn {
    Number,            // the episode's number in the log, from 1
    Start,             // its first close flash
    LastCloseFlash,
    AllClear,          // none while the episode is open
    Duration,          // from the start to the all-clear; none while open
    CloseFlashes,
    ClosestKm,
    ClosestTime,
    ClosestDirection,
    FirstDirection,
    LastDirection,
    Verified,          // no gap overlaps the wait for the all-clear
    State,             // open or closed
};

// What a column's cells hold, and so how a table writes them.
enum class EpisodeUnit { Count, Time, Seconds, Km, Degrees, Verified, State };

struct EpisodeColumnName {
    EpisodeColumn column;
    const char* name;  // in the episodes file's header row
    EpisodeUnit unit;
};

// Every column, in the episodes file's order.
inline constexpr std::array<EpisodeColumnName, 13> episodeColumns{{
    {EpisodeColumn::Number, "episode", EpisodeUnit::Count},
    {EpisodeColumn::Start, "start", EpisodeUnit::Time},
    {EpisodeColumn::LastCloseFlash, "last_close_flash", EpisodeUnit::Time},
    {EpisodeColumn::AllClear, "all_clear", EpisodeUnit::Time},
    {EpisodeColumn::Duration, "duration_s", EpisodeUnit::Seconds},
    {EpisodeColumn::CloseFlashes, "close_flashes", EpisodeUnit::Count},
    {EpisodeColumn::ClosestKm, "closest_km", EpisodeUnit::Km},
    {EpisodeColumn::ClosestTime, "closest_time", EpisodeUnit::Time},
    {EpisodeColumn::ClosestDirection, "closest_direction", EpisodeUnit::Degrees},
    {EpisodeColumn::FirstDirection, "first_direction", EpisodeUnit::Degrees},
    {EpisodeColumn::LastDirection, "last_direction", EpisodeUnit::Degrees},
    {EpisodeColumn::Verified, "verified", EpisodeUnit::Verified},
    {EpisodeColumn::State, "state", EpisodeUnit::State},
}};

// One cell of an episode before it is written: in the field its column's
// unit names.
struct EpisodeCell {
    EpisodeUnit unit = EpisodeUnit::Count;
    bool empty = false;      // the episode has none: an open episode's all-clear and duration
    Instant time;            // Time
    std::int64_t whole = 0;  // Count, Seconds; Verified: 1 verified; State: 1 open
    double real = 0;         // Km, Degrees
};

// The cell of `column` for the `number`th episode (from 1).
EpisodeCell episodeCell(EpisodeColumn column, std::size_t number, const StopEpisode& episode);

} // namespace kep
