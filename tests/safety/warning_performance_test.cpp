// SPDX-License-Identifier: GPL-3.0-or-later
// How well the warnings warned, on a small hand-made morning whose every
// count is worked out on paper below: the approach alarms given as the
// tracker would raise them, the detector's levels and close flashes as
// readings, and the files kep-plot safety writes of them.

#include "safety/safety_log_files.h"
#include "safety/safety_record.h"
#include "safety/warning_performance.h"

#include "test_support/files.h"
#include "test_support/series.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kep {
namespace {

Instant on4th(int hour, int minute)
{
    return test::march2014(4, hour, minute);
}

// A reading every minute from `from` to `to` (both included) at `level`.
LevelRun minutes(int fromHour, int fromMinute, int toHour, int toMinute, std::uint8_t level)
{
    const Instant from = on4th(fromHour, fromMinute);
    const std::int64_t count = (on4th(toHour, toMinute).seconds - from.seconds) / 60 + 1;
    return {from, std::uint32_t(count), std::uint16_t(count > 1 ? 60 : 0), level};
}

// The window 10:00 to 14:00 on 4 March 2014, read from 08:30 (P 30 min, or
// the lead hour and W 30 min before the start), R 18.52 km, W 30, G 5:
//
//   08:30-10:09 L0, 10:10-10:39 L1, 10:40-11:09 L2, 11:10-11:29 L3,
//   11:30-11:39 L0, 11:40-11:44 L1, 11:45-12:29 L0, 12:30-12:39 L1,
//   12:40 L0, nothing until 12:51 (a gap), 12:51-13:29 L0, 13:30-13:34 L1,
//   13:35-13:54 L0, 13:55-14:00 L1
//   close flashes at 09:45 (12 km), 10:50 (10 km), 11:00 (5 km), 13:20 (15 km); 30 km at 12:00
//
// Episodes: 09:45 to 10:15, running at the window's start (not counted);
// 10:50 to 11:30; 13:20 to 13:50.
const ArchiveSeries morning = test::seriesOf(
    {minutes(8, 30, 10, 9, 0), minutes(10, 10, 10, 39, 1), minutes(10, 40, 11, 9, 2), minutes(11, 10, 11, 29, 3),
     minutes(11, 30, 11, 39, 0), minutes(11, 40, 11, 44, 1), minutes(11, 45, 12, 29, 0), minutes(12, 30, 12, 39, 1),
     minutes(12, 40, 12, 40, 0), minutes(12, 51, 13, 29, 0), minutes(13, 30, 13, 34, 1), minutes(13, 35, 13, 54, 0),
     minutes(13, 55, 14, 0, 1)},
    {{{2014, 3, 4, 9, 45}, {1200, 0, 0, 0}, {170, 0, 0, 0}},
     {{2014, 3, 4, 10, 50}, {1000, 0, 0, 0}, {200, 0, 0, 0}},
     {{2014, 3, 4, 11, 0}, {500, 0, 0, 0}, {210, 0, 0, 0}},
     {{2014, 3, 4, 12, 0}, {3000, 0, 0, 0}, {90, 0, 0, 0}},
     {{2014, 3, 4, 13, 20}, {1500, 0, 0, 0}, {300, 0, 0, 0}}});

const Instant t_start = on4th(10, 0);
const Instant t_end = on4th(14, 0);
const SafetyRule rule;

ApproachAlarm alarmAt(int hour, int minute, int etaHour, int etaMinute, std::uint64_t cell)
{
    ApproachAlarm alarm;
    alarm.cell = cell;
    alarm.raised = on4th(hour, minute);
    alarm.track.cell = cell;
    alarm.track.at = alarm.raised;
    alarm.track.eta = on4th(etaHour, etaMinute);
    alarm.track.bearing = 200.4;
    alarm.track.distanceKm = 27.04;
    alarm.track.speedKmh = 35.96;
    return alarm;
}

// 10:35 (ETA 10:45): the stop at 10:50 is within its ETA and 30 min, 900 s ahead.
// 11:45 (ETA 11:55): none begins by 12:25: false.
// 13:10 (ETA 13:25) and 13:18 (ETA 13:19): the stop at 13:20, 600 and 120 s ahead.
// 13:50 (ETA 14:00): its time to be right runs past 14:00 with none begun: unsettled.
const std::vector<ApproachAlarm> alarms{alarmAt(10, 35, 10, 45, 1), alarmAt(11, 45, 11, 55, 2),
                                        alarmAt(13, 10, 13, 25, 3), alarmAt(13, 18, 13, 19, 4),
                                        alarmAt(13, 50, 14, 0, 5)};

TEST(WarningPerformance, HandCountOfAMorning)
{
    const std::vector<StopEpisode> episodes = stopEpisodes(morning, t_start, t_end, rule);
    ASSERT_EQ(episodes.size(), 3u);
    EXPECT_EQ(episodes[0].start, on4th(9, 45));
    EXPECT_EQ(episodes[1].start, on4th(10, 50));
    EXPECT_EQ(episodes[2].start, on4th(13, 20));
    const WarningPerformance p = scoreWarnings(alarms, morning, t_start, t_end, rule, episodes);

    // Alarms: the episode each warned of (by index), its lead, whether settled.
    struct Outcome {
        std::optional<std::size_t> episode;
        std::optional<std::int64_t> lead_s;
        bool settled;
    };
    const std::vector<Outcome> outcomes{
        {1, 900, true}, {{}, {}, true}, {2, 600, true}, {2, 120, true}, {{}, {}, false}};
    ASSERT_EQ(p.alarms.size(), outcomes.size());
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        SCOPED_TRACE("alarm " + std::to_string(i + 1));
        EXPECT_EQ(p.alarms[i].episode, outcomes[i].episode);
        EXPECT_EQ(p.alarms[i].lead_s, outcomes[i].lead_s);
        EXPECT_EQ(p.alarms[i].settled, outcomes[i].settled);
    }

    // Leads: the first episode has none, having no warning within the hour
    // before it. The second: the 10:35 alarm, 900 s; level 1 from 10:15, its
    // all-clear before which level 1 already held, 2100 s; level 2 from
    // 10:40, 600 s. The third: the 13:10 alarm, 600 s; level 1 from 12:30
    // (the hour from 12:20), 3000 s; no level 2 in that hour.
    ASSERT_EQ(p.leads.size(), 3u);
    EXPECT_EQ(p.leads[0], (EpisodeLeads{}));
    EXPECT_EQ(p.leads[1], (EpisodeLeads{900, 2100, 600}));
    EXPECT_EQ(p.leads[2], (EpisodeLeads{600, 3000, {}}));

    // Stops counted: the two beginning in the window. Approach alarms: four
    // settled, one false; median lead of 900 and 600 s. Level 1: rises at
    // 10:10 and 13:30 came while a stop ran, 13:55 is unsettled; 11:40 is
    // false (no stop by 12:40), 12:30 warned. Level 2: one rise, 10:40.
    EXPECT_EQ(scoreLines(p), (std::vector<QString>{
                                 "Approach alarm: 2 of 2 stops warned at least 5 min ahead (POD 1.00), 1 of 4 alarms "
                                 "false (FAR 0.25), median lead 0:12:30",
                                 "Level 1 or more: 2 of 2 stops warned at least 5 min ahead (POD 1.00), 1 of 2 alarms "
                                 "false (FAR 0.50), median lead 0:42:30",
                                 "Level 2 or more: 1 of 2 stops warned at least 5 min ahead (POD 0.50), 0 of 1 alarms "
                                 "false (FAR 0.00), median lead 0:10:00",
                             }));
}

TEST(WarningPerformance, ScoreLineWithoutStopsOrAlarms)
{
    EXPECT_EQ(scoreLine("Approach alarm", WarningScore{}),
              "Approach alarm: 0 of 0 stops warned at least 5 min ahead (POD -), 0 of 0 alarms false (FAR -), "
              "median lead -");
    // A lead under 5 minutes is a lead but no warning; the median of three is the middle one.
    WarningScore score{3, 1, 2, 2, 240};
    EXPECT_EQ(scoreLine("Level 2 or more", score),
              "Level 2 or more: 1 of 3 stops warned at least 5 min ahead (POD 0.33), 2 of 2 alarms false (FAR 1.00), "
              "median lead 0:04:00");
}

TEST(WarningPerformance, DataGapsOfTheWindow)
{
    // The readings' gap from 12:40 to 12:51, and none at either end.
    EXPECT_EQ(dataGaps(morning, t_start, t_end, rule.gapMinutes),
              (std::vector<DataGap>{{on4th(12, 40), on4th(12, 51)}}));
    // With G at 11 minutes the interval is no gap; a window running past the
    // last reading ends in one.
    EXPECT_TRUE(dataGaps(morning, t_start, t_end, 11).empty());
    EXPECT_EQ(dataGaps(morning, t_start, on4th(14, 30), 11), (std::vector<DataGap>{{on4th(14, 0), on4th(14, 30)}}));
}

TEST(WarningPerformance, FilesOfTheRecord)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SafetyRecord record{t_start, t_end, rule, TrackRule{}, safetyLog(morning, t_start, t_end, rule), {}, {}};
    record.performance = scoreWarnings(alarms, morning, t_start, t_end, rule, record.log.episodes);
    writeSafetyRecordFiles(record, dir.path(), t_start, QByteArray("%PDF-1.4 stand-in"));

    EXPECT_EQ(test::crlfLines(dir.filePath("KEP5XX_approach_alarms_04-03-2014.csv")),
              (std::vector<std::string>{"alarm,raised,bearing,compass,distance_km,speed_kmh,eta,episode,lead_s",
                                        "1,2014-03-04 10:35:00,200,SSW,27.0,36.0,2014-03-04 10:45:00,2,900",
                                        "2,2014-03-04 11:45:00,200,SSW,27.0,36.0,2014-03-04 11:55:00,,",
                                        "3,2014-03-04 13:10:00,200,SSW,27.0,36.0,2014-03-04 13:25:00,3,600",
                                        "4,2014-03-04 13:18:00,200,SSW,27.0,36.0,2014-03-04 13:19:00,3,120",
                                        "5,2014-03-04 13:50:00,200,SSW,27.0,36.0,2014-03-04 14:00:00,,"}));
    // Every column of the safety log as it was, in its place, the leads after them.
    EXPECT_EQ(test::crlfLines(dir.filePath("KEP5XX_stop_episodes_04-03-2014.csv")),
              (std::vector<std::string>{
                  "episode,start,last_close_flash,all_clear,duration_s,close_flashes,closest_km,closest_time,"
                  "closest_direction,first_direction,last_direction,verified,state,alarm_lead_s,level1_lead_s,"
                  "level2_lead_s",
                  "1,2014-03-04 09:45:00,2014-03-04 09:45:00,2014-03-04 10:15:00,1800,1,12.0,2014-03-04 09:45:00,"
                  "170,170,170,1,closed,,,",
                  "2,2014-03-04 10:50:00,2014-03-04 11:00:00,2014-03-04 11:30:00,2400,2,5.0,2014-03-04 11:00:00,210,"
                  "200,210,1,closed,900,2100,600",
                  "3,2014-03-04 13:20:00,2014-03-04 13:20:00,2014-03-04 13:50:00,1800,1,15.0,2014-03-04 13:20:00,300,"
                  "300,300,1,closed,600,3000,"}));
    EXPECT_EQ(test::crlfLines(dir.filePath("KEP5XX_warning_periods_04-03-2014.csv")).size(), 6u);
    QFile pdf(dir.filePath("KEP5XX_safety_log_04-03-2014.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll(), QByteArray("%PDF-1.4 stand-in"));
    // Nothing else, no temporary file left.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

} // namespace
} // namespace kep
