// SPDX-License-Identifier: GPL-3.0-or-later
// The approach alarm round by round: raised when a cell's ETA comes within
// T and no stop runs, ended by the stop or when the cell no longer
// approaches, and never twice for one cell before a stop.

#include "track/approach_alarm.h"

#include "archive/failure.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kep {
namespace {

constexpr std::int64_t midnight = 19358 * 86400LL;

struct CellNow {
    std::uint64_t cell;
    std::optional<int> etaMinutes;  // from the round; nothing: tracked, not approaching
};

struct Round {
    std::vector<CellNow> cells;
    bool stopRuns = false;
    std::vector<std::string> changes;  // "raised 1", "ended 1 by the stop", "ended 1 no longer approaching"
};

std::string textOf(const AlarmChange& change)
{
    const std::string cell = std::to_string(change.alarm.cell);
    if (change.raised)
        return "raised " + cell;
    return "ended " + cell + (*change.alarm.endedBy == AlarmEnd::StopBegan ? " by the stop" : " no longer approaching");
}

TEST(ApproachAlarms, RoundByRound)
{
    struct Case {
        const char* name;
        int approachMinutes;
        std::vector<Round> rounds;  // one a minute
    };
    const Case cases[] = {
        {"raised when the ETA comes within T",
         15,
         {{{{1, 20}}, false, {}}, {{{1, 15}}, false, {"raised 1"}}, {{{1, 14}}, false, {}}}},
        {"an ETA of now is within T", 15, {{{{1, 0}}, false, {"raised 1"}}}},
        {"a shorter T waits longer",
         5,
         {{{{1, 10}}, false, {}}, {{{1, 6}}, false, {}}, {{{1, 5}}, false, {"raised 1"}}}},
        {"not while a stop runs", 15, {{{{1, 5}}, true, {}}, {{{1, 4}}, true, {}}}},
        {"ended when the stop begins",
         15,
         {{{{1, 10}}, false, {"raised 1"}}, {{{1, 9}}, true, {"ended 1 by the stop"}}}},
        {"ended when its cell no longer approaches, and not raised again before a stop",
         15,
         {{{{1, 10}}, false, {"raised 1"}},
          {{{1, std::nullopt}}, false, {"ended 1 no longer approaching"}},
          {{{1, 5}}, false, {}}}},
        {"ended when its cell has no track",
         15,
         {{{{1, 10}}, false, {"raised 1"}}, {{}, false, {"ended 1 no longer approaching"}}}},
        {"raised again once a stop has begun and ended",
         15,
         {{{{1, 10}}, false, {"raised 1"}},
          {{{1, 9}}, true, {"ended 1 by the stop"}},
          {{{1, 0}}, true, {}},
          {{{1, 10}}, false, {"raised 1"}}}},
        {"each cell its own",
         15,
         {{{{1, 10}, {2, 12}, {3, 40}}, false, {"raised 1", "raised 2"}},
          {{{1, std::nullopt}, {2, 11}, {3, 15}}, false, {"ended 1 no longer approaching", "raised 3"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApproachAlarms alarms(c.approachMinutes);
        for (std::size_t minute = 0; minute < c.rounds.size(); ++minute) {
            const Round& round = c.rounds[minute];
            const Instant now{midnight + std::int64_t(minute) * 60};
            std::vector<CellTrack> tracks;
            for (const CellNow& cell : round.cells) {
                CellTrack track;
                track.cell = cell.cell;
                track.at = now;
                if (cell.etaMinutes)
                    track.eta = Instant{now.seconds + *cell.etaMinutes * 60};
                tracks.push_back(track);
            }
            std::vector<std::string> changes;
            for (const AlarmChange& change : alarms.update(now, tracks, round.stopRuns)) {
                changes.push_back(textOf(change));
                EXPECT_EQ(change.raised ? change.alarm.raised : *change.alarm.ended, now);
            }
            EXPECT_EQ(changes, round.changes) << "minute " << minute;
        }
    }
}

TEST(ApproachAlarms, RunningAlarmsKeepTheTrackTheyWereRaisedWith)
{
    ApproachAlarms alarms(15);
    CellTrack track;
    track.cell = 4;
    track.distanceKm = 31.5;
    track.eta = Instant{midnight + 600};
    alarms.update(Instant{midnight}, {track}, false);
    track.distanceKm = 25;
    track.eta = Instant{midnight + 500};
    alarms.update(Instant{midnight + 60}, {track}, false);
    ASSERT_EQ(alarms.running().size(), 1u);
    EXPECT_EQ(alarms.running().front().raised, Instant{midnight});
    EXPECT_EQ(alarms.running().front().track.distanceKm, 31.5);
}

TEST(ApproachAlarms, RefusesAnApproachTimeOutOfRange)
{
    EXPECT_THROW(ApproachAlarms(0), Failure);
    EXPECT_THROW(ApproachAlarms(121), Failure);
    EXPECT_NO_THROW(ApproachAlarms(120));
}

} // namespace
} // namespace kep
