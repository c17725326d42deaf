// SPDX-License-Identifier: GPL-3.0-or-later
// The storm's track in the live present, on a folder a detector writes and
// a clock the test turns: looking every 60 s on whole minutes, a follow
// raises the approach alarms that a pass over the same files raises (kep-plot
// safety), at the same minutes, and is approaching while one runs and no stop
// does; a day file written anew without the storm takes its track with it;
// an earlier file of a later month is not the present.

#include "live/live_follow.h"
#include "live/present_text.h"
#include "live/published_state.h"

#include "safety/warning_performance.h"

#include "archive/bearings.h"
#include "archive/record_reader.h"
#include "archive/selection.h"
#include "storm_model.h"
#include "test_support/detector_log.h"
#include "test_support/files.h"
#include "test_support/series.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kep {
namespace {

Instant t(int hour, int minute, int second = 0)
{
    return test::at(2023, 1, 4, hour, minute, second);
}

// The storm model's detector logging into a folder, a reading every
// `cadence` seconds, each written once the test's clock has passed it.
class ModelDetector {
public:
    ModelDetector(const QString& folder, const std::vector<bench::StormTrack>& storms, bench::DetectorNoise noise,
                  Instant from, int cadence)
        : model_(7, cadence, storms, noise), log_(folder), next_(from), cadence_(cadence)
    {
    }

    void upTo(Instant now)
    {
        for (; next_ <= now; next_.seconds += cadence_) {
            const bench::Reading r = model_.next(next_.seconds);
            test::Reading fields;
            fields.level = std::to_string(r.warningLevel);
            fields.flag = std::to_string(r.warningFlag);
            for (std::size_t slot = 0; slot < 4; ++slot) {
                fields.distance[slot] = std::to_string(r.flashes[slot].distance);
                fields.direction[slot] = std::to_string(r.flashes[slot].direction);
            }
            log_.add(next_, fields);
        }
        log_.writeAll();
    }

private:
    bench::StormModel model_;
    test::DetectorLog log_;
    Instant next_;
    int cadence_;
};

// A storm cell `hours` long from `east`, `north` km at the given km/h.
bench::StormTrack cell(Instant born, double hours, double east, double north, double velocityEast, double velocityNorth)
{
    bench::StormTrack s;
    s.born = born.seconds;
    s.dies = born.seconds + std::int64_t(hours * 3600);
    s.east = east;
    s.north = north;
    s.velocityEast = velocityEast;
    s.velocityNorth = velocityNorth;
    s.cellRadius = 3;
    return s;
}

std::string alarmText(const ApproachAlarm& alarm)
{
    return formatInstant(alarm.raised, "%H:%M:%S").toStdString() + " cell " + std::to_string(alarm.cell) + " eta "
           + (alarm.track.eta ? formatInstant(*alarm.track.eta, "%H:%M:%S").toStdString() : "none") + " at "
           + std::to_string(alarm.track.distanceKm) + " km";
}

TEST(LiveTrack, LookingEveryMinuteRaisesTheAlarmsOfAPassOverTheArchiveAtTheSameMinutes)
{
    // Three storms as detectors show them (ranges 30 %, bearings 15 degrees
    // off): one from the southeast over the site at 60 km/h, one passing at
    // twice the stop radius to the north, one coming in from the west later.
    const std::vector<bench::StormTrack> storms{
        cell(t(9, 30), 3, 60, -60, -42, 42),
        cell(t(10, 0), 3, -90, 2 * 18.52, 40, 0),
        cell(t(11, 30), 2.5, -80, 5, 35, 0),
    };
    QTemporaryDir folder;
    ModelDetector detector(folder.path(), storms, {0.3, 15}, t(9, 0), 2);
    const SafetyRule rule;
    const TrackRule track;
    LiveFollow follow(folder.path() + "/", TextEncoding::utf8(), rule, liveColumnSets, track);

    const Instant t_start = t(10, 0), last = t(14, 0);
    std::vector<std::string> live;
    int approaching = 0;
    for (Instant now = t_start; now <= last; now.seconds += 60) {
        detector.upTo(now);
        const LiveUpdate look = follow.update(Instant{now.seconds - 24 * 3600}, now);
        for (const AlarmChange& change : look.alarmChanges)
            if (change.raised)
                live.push_back(alarmText(change.alarm));
        const PresentState& present = look.present;
        const bool alarmRuns = present.approach.has_value();
        EXPECT_EQ(publishedStateOf(present) == PublishedState::Approaching,
                  alarmRuns && present.state == StopState::Clear)
            << formatInstant(now, "%H:%M").toStdString();
        if (publishedStateOf(present) == PublishedState::Approaching) {
            ++approaching;
            EXPECT_TRUE(presentText(present, now).startsWith("Approach alarm since ")) << presentText(present, now).toStdString();
        }
        if (present.track) {
            EXPECT_TRUE(present.track->approaching());
            EXPECT_EQ(present.track->at, now);
        }
    }

    // kep-plot safety over the window the follow looked at, from the same files.
    const Instant t_end{last.seconds + 60};
    const Instant from = performanceReadingStart(t_start, rule, track);
    const QStringList files = selectFiles(scanCandidates(folder.path() + "/"), from, t_end);
    const ArchiveSeries readings = readArchive(folder.path() + "/", files, TextEncoding::utf8(), ColumnSet::Both, from, t_end);
    const std::vector<StopEpisode> episodes = stopEpisodes(readings, t_start, t_end, rule);
    std::vector<std::string> archive;
    for (const ApproachAlarm& alarm : approachAlarms(readings, t_start, t_end, rule, track, episodes))
        archive.push_back(alarmText(alarm));

    ASSERT_GE(archive.size(), 2u);
    ASSERT_GE(episodes.size(), 2u);
    EXPECT_EQ(live, archive);
    EXPECT_GT(approaching, 0);
}

// The title, the header and a reading every 2 s from `from` to `to` of the
// day of `from`; a flash in slot 1 from a cell coming in from the southeast
// at 60 km/h, 40 km away at `from`, every 10 s.
QByteArray dayText(Instant from, Instant to, bool storm)
{
    std::string text = "KEP-5XX log\r\n" + test::headerLine();
    for (Instant at = from; at <= to; at.seconds += 2) {
        test::Reading fields{formatInstant(at, "%d/%m/%y").toStdString(), formatInstant(at, "%H:%M:%S").toStdString(), "1"};
        if (storm && (at.seconds - from.seconds) % 10 == 0) {
            const double km = 40 - 60 * double(at.seconds - from.seconds) / 3600;
            fields.distance[0] = std::to_string(std::lround(km * 100));
            fields.direction[0] = (at.seconds / 10) % 2 == 0 ? "133" : "137";
        }
        text += test::dataLine(fields);
    }
    return QByteArray::fromStdString(text);
}

TEST(LiveTrack, ADayFileWrittenAnewWithoutTheStormTakesItsTrackWithIt)
{
    QTemporaryDir folder;
    const QString day = folder.path() + "/" + test::dayFileName(t(10, 0));
    LiveFollow follow(folder.path() + "/", TextEncoding::utf8(), SafetyRule{});
    test::writeFile(day, dayText(t(10, 0), t(10, 12), true));
    const PresentState coming = follow.update(Instant{t(10, 12).seconds - 3600}, t(10, 12)).present;
    ASSERT_TRUE(coming.track);
    EXPECT_EQ(publishedStateOf(coming), PublishedState::Approaching);
    EXPECT_EQ(compassPoint(coming.track->bearing), std::string_view("SE"));
    EXPECT_NEAR(coming.track->speedKmh, 60, 10);
    EXPECT_TRUE(trackText(*coming.track, t(10, 12)).startsWith("approaching from SE at ")) << trackText(*coming.track, t(10, 12)).toStdString();

    // The same file written again, a minute longer, without a flash: no storm was there.
    test::writeFile(day, dayText(t(10, 0), t(10, 13), false));
    const LiveUpdate gone = follow.update(Instant{t(10, 13).seconds - 3600}, t(10, 13));
    EXPECT_FALSE(gone.held);
    EXPECT_FALSE(gone.present.track);
    EXPECT_EQ(publishedStateOf(gone.present), PublishedState::Clear);
    ASSERT_EQ(gone.alarmChanges.size(), 1u);
    EXPECT_FALSE(gone.alarmChanges[0].raised);
}

TEST(LiveTrack, AnEarlierFileOfALaterMonthIsNotThePresent)
{
    // Following on 4 January 2023 at noon, the window's earlier file in name
    // order is that of 3 April: its readings are three months ahead, with a
    // stop and a storm in them.
    QTemporaryDir folder;
    const Instant april = test::at(2023, 4, 3, 0, 0);
    test::writeFile(folder.path() + "/" + test::dayFileName(april),
                    dayText(april, Instant{april.seconds + 86400 - 2}, true));
    test::writeFile(folder.path() + "/" + test::dayFileName(t(0, 0)), dayText(t(11, 0), t(11, 59, 58), false));
    LiveFollow follow(folder.path() + "/", TextEncoding::utf8(), SafetyRule{});
    const LiveUpdate look = follow.update(Instant{t(12, 0).seconds - 3 * 3600}, t(12, 0));
    ASSERT_TRUE(look.files);
    ASSERT_EQ(look.files->size(), 2) << look.files->join(u' ').toStdString();
    const PresentState& present = look.present;
    EXPECT_EQ(present.lastReading, t(11, 59, 58));
    EXPECT_EQ(presentEnd(present), t(12, 0));
    EXPECT_EQ(present.state, StopState::Clear);
    EXPECT_FALSE(present.episode);
    EXPECT_FALSE(present.track);
    EXPECT_EQ(present.flashesLastHour, 0);

    // Readings up to two hours ahead are still of a clock running ahead.
    test::writeFile(folder.path() + "/" + test::dayFileName(t(0, 0)), dayText(t(11, 0), t(13, 59, 58), false));
    const PresentState ahead = follow.update(Instant{t(12, 1).seconds - 3 * 3600}, t(12, 1)).present;
    EXPECT_EQ(ahead.lastReading, t(13, 59, 58));
    EXPECT_EQ(presentEnd(ahead), t(13, 59, 58));
}

} // namespace
} // namespace kep
