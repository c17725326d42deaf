// SPDX-License-Identifier: GPL-3.0-or-later
// The present of a live view on readings given directly: stopped or clear
// and since when, the all-clear and its countdown, unverified after G minutes
// without a reading, the last reading's level and flag, the flashes of the
// last hour; and the same as the JSON file writes it.

#include "live/live_status_file.h"
#include "live/present_text.h"

#include "test_support/series.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace kep {
namespace {

Instant t(int hour, int minute, int second = 0, int day = 5)
{
    return test::march2014(day, hour, minute, second);
}

// One reading: its level, flag and a flash in slot 1 (hundredths of a km; 0: none).
struct Reading {
    Instant at;
    std::int32_t level = 1;
    std::int32_t flag = 0;
    double hundredths = 0;
    double bearing = 0;
};

std::vector<Reading> every20s(Instant from, Instant to)
{
    std::vector<Reading> readings;
    for (Instant at = from; at <= to; at.seconds += 20)
        readings.push_back({at});
    return readings;
}

// The close flashes of a stop from 14:01:12 to 14:05:12 (15 and 12.3 km), and a far flash between.
const std::vector<Reading> storm{{t(14, 1, 12), 2, 0, 1500, 200}, {t(14, 3, 0), 2, 0, 4000, 90},
                                 {t(14, 5, 12), 3, 0, 1230, 225}};

std::vector<Reading> operator+(std::vector<Reading> a, const std::vector<Reading>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    std::ranges::stable_sort(a, {}, &Reading::at);
    return a;
}

// The readings as the reader gives them in the warning set and in both sets.
PresentState presentOf(const std::vector<Reading>& readings, Instant t_start, Instant now)
{
    std::vector<test::WarningReading> warnings;
    std::vector<LevelRun> runs;
    std::vector<test::FlashReading> flashes;
    for (const Reading& r : readings) {
        warnings.push_back({r.at, r.level, r.flag});
        runs.push_back({r.at, 1, 0, std::uint8_t(r.level >= 1 && r.level <= 3 ? r.level : 0)});
        if (r.hundredths != 0)
            flashes.push_back({r.at, {r.hundredths, 0, 0, 0}, {r.bearing, 0, 0, 0}});
    }
    return presentState(test::warningSeries(warnings), test::seriesOf(runs, flashes), t_start, now, SafetyRule{});
}

struct Case {
    const char* name;
    std::vector<Reading> readings;
    Instant t_start;
    Instant now;
    std::string text;  // presentText, then the level and flag of the last reading and the flashes of the last hour
};

TEST(PresentState, Cases)
{
    // R 18.52 km, W 30 min, G 5 min.
    const Instant noon = t(12, 0);
    const Case cases[] = {
        {"clear since the window's first reading", every20s(t(13, 0), t(14, 0)), noon, t(14, 0, 10),
         "Clear since 13:00:00 | level 1 flag 0 | 0 flashes"},
        {"a stop running", every20s(t(13, 0), t(14, 17, 40)) + storm, noon, t(14, 17, 49),
         "STOP since 14:01:12: last close flash 14:05:12, 12.3 km, bearing 225; all clear at 14:35:12 (in 17:23) "
         "| level 1 flag 0 | 3 flashes"},
        {"the all-clear due, no reading at it yet", every20s(t(13, 0), t(14, 35, 0)) + storm, noon, t(14, 35, 15),
         "STOP since 14:01:12: last close flash 14:05:12, 12.3 km, bearing 225; all clear at 14:35:12 (due) "
         "| level 1 flag 0 | 3 flashes"},
        {"a reading at the all-clear ends the stop", every20s(t(13, 0), t(14, 35, 0)) + storm + std::vector{Reading{t(14, 35, 12)}},
         noon, t(14, 35, 15), "Clear since 14:35:12 | level 1 flag 0 | 3 flashes"},
        {"G minutes without a reading: not yet unverified", every20s(t(13, 0), t(14, 10)) + storm, noon, t(14, 15),
         "STOP since 14:01:12: last close flash 14:05:12, 12.3 km, bearing 225; all clear at 14:35:12 (in 20:12) "
         "| level 1 flag 0 | 3 flashes"},
        {"a second more: unverified, with the stop that was running", every20s(t(13, 0), t(14, 10)) + storm, noon,
         t(14, 15, 1),
         "Unverified: no reading since 14:10:00; STOP since 14:01:12: last close flash 14:05:12, 12.3 km, bearing 225; "
         "all clear at 14:35:12 (in 20:11) | level 1 flag 0 | 3 flashes"},
        {"unverified after a clear", every20s(t(13, 0), t(14, 0)), noon, t(14, 6),
         "Unverified: no reading since 14:00:00 | level 1 flag 0 | 0 flashes"},
        {"no reading at all", {}, noon, t(14, 0), "Unverified: no reading | level 0 flag 0 | 0 flashes"},
        {"a stop begun before the window's start", every20s(t(13, 0), t(14, 17, 40)) + storm, t(14, 3), t(14, 17, 49),
         "STOP since 14:01:12: last close flash 14:05:12, 12.3 km, bearing 225; all clear at 14:35:12 (in 17:23) "
         "| level 1 flag 0 | 3 flashes"},
        {"a close flash at the last reading, now", every20s(t(13, 0), t(14, 20)) + std::vector{Reading{t(14, 20), 1, 0, 500, 10}},
         noon, t(14, 20),
         "STOP since 14:20:00: last close flash 14:20:00, 5.0 km, bearing 10; all clear at 14:50:00 (in 30:00) "
         "| level 1 flag 0 | 1 flashes"},
        {"the detector's clock ahead of ours", every20s(t(13, 0), t(14, 21)) + std::vector{Reading{t(14, 20, 40), 1, 0, 500, 10}},
         noon, t(14, 20),
         "STOP since 14:20:40: last close flash 14:20:40, 5.0 km, bearing 10; all clear at 14:50:40 (in 30:40) "
         "| level 1 flag 0 | 1 flashes"},
        {"a gap in the wait", every20s(t(13, 0), t(14, 10)) + storm + every20s(t(14, 20), t(14, 40)), noon,
         t(14, 40, 5), "Clear since 14:35:12 (the detector was not logging for part of the wait) | level 1 flag 0 | 3 flashes"},
        {"since the day before", every20s(t(23, 0, 0, 4), t(0, 30)), t(12, 0, 0, 4), t(0, 30, 5),
         "Clear since 2014-03-04 23:00:00 | level 1 flag 0 | 0 flashes"},
        {"the last reading's level and flag", every20s(t(13, 0), t(14, 0)) + std::vector{Reading{t(14, 0, 20), 2, 3}},
         noon, t(14, 0, 30), "Clear since 13:00:00 | level 2 flag 3 | 0 flashes"},
        {"a last reading that shows nothing", every20s(t(13, 0), t(14, 0)) + std::vector{Reading{t(14, 0, 20), 0, 0}},
         noon, t(14, 0, 30), "Clear since 13:00:00 | level 0 flag 0 | 0 flashes"},
        {"a level no chart shows is none", every20s(t(13, 0), t(14, 0)) + std::vector{Reading{t(14, 0, 20), 7, 5}},
         noon, t(14, 0, 30), "Clear since 13:00:00 | level 0 flag 5 | 0 flashes"},
        {"the last hour: after now - 60 min",
         every20s(t(13, 0), t(14, 0)) + std::vector{Reading{t(13, 0, 0), 1, 0, 9000, 1}, Reading{t(13, 0, 1), 1, 0, 9000, 1}},
         noon, t(14, 0, 0), "Clear since 13:00:00 | level 1 flag 0 | 1 flashes"},
    };
    for (const Case& c : cases) {
        const PresentState present = presentOf(c.readings, c.t_start, c.now);
        const std::string text = presentText(present, c.now).toStdString() + " | level " + std::to_string(present.level)
                                 + " flag " + std::to_string(present.flag) + " | "
                                 + std::to_string(present.flashesLastHour) + " flashes";
        EXPECT_EQ(text, c.text) << c.name;
    }
}

TEST(PresentState, TheStripCountsDownWithoutReadingAgain)
{
    const PresentState present = presentOf(every20s(t(13, 0), t(14, 17, 40)) + storm, t(12, 0), t(14, 17, 49));
    EXPECT_TRUE(presentText(present, t(14, 17, 50)).endsWith("all clear at 14:35:12 (in 17:22)"));
    EXPECT_TRUE(presentText(present, t(13, 35, 11)).endsWith("all clear at 14:35:12 (in 1:00:01)"));
    EXPECT_TRUE(presentText(present, t(14, 35, 12)).endsWith("all clear at 14:35:12 (due)"));
}

TEST(LiveStatusFile, HoldsThePresentAsJson)
{
    const PresentState stop = presentOf(every20s(t(13, 0), t(14, 17, 40)) + storm, t(12, 0), t(14, 17, 49));
    const std::string expected = R"({
  "updated": "2014-03-05 14:17:49",
  "last_reading": "2014-03-05 14:17:40",
  "level": 1,
  "flag": 0,
  "state": "stop",
  "stop": {
    "state": "stop",
    "since": "2014-03-05 14:01:12",
    "last_close_flash": "2014-03-05 14:05:12",
    "last_km": 12.3,
    "last_bearing": 225,
    "closest_km": 12.3,
    "all_clear": "2014-03-05 14:35:12"
  },
  "flashes_last_hour": 3,
  "track": null,
  "approach": null
}
)";
    // Under a locale that writes a decimal comma, as a German desktop's does.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char* const numeric = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(liveStatusJson(stop), expected);
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    if (!numeric)
        std::cout << "no de_DE.UTF-8 locale here: the decimal point was checked under Qt's German locale only\n";

    QJsonParseError error{};
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(expected), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(json["stop"].toObject()["last_km"].toDouble(), 12.3);

    const std::string silent = liveStatusJson(presentOf({}, t(12, 0), t(14, 0)));
    EXPECT_EQ(silent, R"({
  "updated": "2014-03-05 14:00:00",
  "last_reading": null,
  "level": null,
  "flag": null,
  "state": "unverified",
  "stop": {
    "state": "unverified",
    "since": null,
    "last_close_flash": null,
    "last_km": null,
    "last_bearing": null,
    "closest_km": null,
    "all_clear": null
  },
  "flashes_last_hour": 0,
  "track": null,
  "approach": null
}
)");
    const PresentState clear = presentOf(every20s(t(13, 0), t(14, 0)), t(12, 0), t(14, 0, 10));
    const QJsonObject cleared = QJsonDocument::fromJson(QByteArray::fromStdString(liveStatusJson(clear))).object();
    EXPECT_EQ(cleared["stop"].toObject()["state"].toString(), "clear");
    EXPECT_EQ(cleared["stop"].toObject()["since"].toString(), "2014-03-05 13:00:00");
    EXPECT_TRUE(cleared["stop"].toObject()["all_clear"].isNull());
}

} // namespace
} // namespace kep
