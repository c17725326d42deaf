// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripted_present.h"

#include "live/live_status_file.h"

namespace kep::test {

namespace {

Instant at(int hour, int minute, int second)
{
    return *instantOf({2014, 3, 5, hour, minute, second});
}

} // namespace

PresentState scriptedPresent(Scripted kind, Instant now)
{
    PresentState present;
    present.updated = now;
    present.lastReading = Instant{now.seconds - 5};
    present.flashesLastHour = 8;
    StopEpisode episode;
    episode.start = at(14, 1, 12);
    episode.lastCloseFlash = at(14, 5, 12);
    episode.closeFlashes = 3;
    episode.closest = {12.3, episode.lastCloseFlash, 225};
    episode.lastDirection = 225;
    episode.lastKm = 12.3;
    present.episode = episode;
    present.allClear = at(14, 35, 12);
    switch (kind) {
    case Scripted::Clear:
        present.state = StopState::Clear;
        present.episode->allClear = present.allClear;
        present.since = present.allClear;
        present.flashesLastHour = 0;
        break;
    case Scripted::Approaching: {
        present.state = StopState::Clear;
        present.episode->allClear = present.allClear;
        present.since = present.allClear;
        CellTrack track;
        track.cell = 2;
        track.at = now;
        track.flashes = 30;
        track.distanceKm = 24;
        track.bearing = 135;
        track.speedKmh = 82;
        track.heading = 315;
        track.closingKmh = 80;
        track.nearEdgeKm = 20;
        track.eta = Instant{now.seconds + 12 * 60};
        track.etaPlusMinusMinutes = 4;
        present.track = track;
        present.approach = ApproachAlarm{2, at(14, 50, 0), track, std::nullopt, std::nullopt};
        break;
    }
    case Scripted::Stop:
        present.state = StopState::Stop;
        present.level = 3;
        present.since = episode.start;
        break;
    case Scripted::Unverified:
        present.state = StopState::Unverified;
        present.lastReading = Instant{now.seconds - 600};
        present.since = present.lastReading;
        break;
    }
    return present;
}

bool scriptedKindOf(std::string_view word, Scripted& kind)
{
    if (word == "clear")
        kind = Scripted::Clear;
    else if (word == "approaching")
        kind = Scripted::Approaching;
    else if (word == "stop")
        kind = Scripted::Stop;
    else if (word == "unverified")
        kind = Scripted::Unverified;
    else
        return false;
    return true;
}

void publishRound(PresentPublisher& publisher, const PresentState& present, RoundFacts round)
{
    publisher.publish(present, liveStatusJson(present), round);
}

} // namespace kep::test
