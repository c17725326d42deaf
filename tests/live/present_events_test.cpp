// SPDX-License-Identifier: GPL-3.0-or-later
// The present's changes as they reach people, on presents made directly:
// which change of the published state gives which events, what each event
// tells (its environment for the --on-change command and its line in the
// events file), the track in words and the status file's track and approach.

#include "live/live_status_file.h"
#include "live/present_events.h"
#include "live/present_text.h"

#include "test_support/series.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kep {
namespace {

Instant t(int hour, int minute, int second = 0)
{
    return test::at(2027, 1, 5, hour, minute, second);
}

// A cell 18.5 km to the southeast coming in at 82 km/h, its edge expected within R at 14:17:00 (plus or minus 4 min).
CellTrack southeastCell()
{
    CellTrack track;
    track.cell = 3;
    track.at = t(14, 5);
    track.flashes = 40;
    track.distanceKm = 18.46;
    track.bearing = 134.6;
    track.speedKmh = 81.6;
    track.heading = 316;
    track.closingKmh = 80.04;
    track.nearEdgeKm = 21.07;
    track.eta = t(14, 17);
    track.etaPlusMinusMinutes = 3.6;
    return track;
}

StopEpisode stopFrom(Instant start)
{
    StopEpisode episode;
    episode.start = start;
    episode.lastCloseFlash = Instant{start.seconds + 40};
    episode.lastKm = 12.3;
    episode.lastDirection = 225;
    episode.closest.km = 12.3;
    return episode;
}

enum class Kind { Clear, Approaching, Stop, Unverified };

PresentState presentOf(Kind kind, Instant now)
{
    PresentState present;
    present.updated = now;
    present.lastReading = now;
    present.since = t(13, 0);
    switch (kind) {
    case Kind::Clear: present.state = StopState::Clear; break;
    case Kind::Approaching:
        present.state = StopState::Clear;
        present.track = southeastCell();
        present.approach = ApproachAlarm{3, t(14, 1), southeastCell(), std::nullopt, std::nullopt};
        break;
    case Kind::Stop:
        present.state = StopState::Stop;
        present.episode = stopFrom(t(14, 10));
        present.since = present.episode->start;
        present.allClear = Instant{present.episode->lastCloseFlash.seconds + 1800};
        break;
    case Kind::Unverified: present.state = StopState::Unverified; break;
    }
    return present;
}

TEST(PresentEvents, EachChangeOfTheStateGivesItsEvents)
{
    using K = Kind;
    struct Case {
        const char* name;
        std::vector<K> states;                   // one a look
        std::vector<std::string> events;         // of every look, joined
    };
    const Case cases[] = {
        {"a clear start tells nothing", {K::Clear, K::Clear}, {}},
        {"a start in a stop tells it", {K::Stop}, {"stop"}},
        {"a start while approaching tells it", {K::Approaching}, {"approach"}},
        {"a silent start tells it", {K::Unverified}, {"unverified"}},
        {"an approach, its stop and the all-clear", {K::Clear, K::Approaching, K::Approaching, K::Stop, K::Stop, K::Clear},
         {"approach", "stop", "all-clear"}},
        {"an approach that ends without a stop", {K::Clear, K::Approaching, K::Clear}, {"approach", "approach-ended"}},
        {"a stop without an approach", {K::Clear, K::Stop, K::Clear}, {"stop", "all-clear"}},
        {"an all-clear with a storm approaching again", {K::Stop, K::Approaching, K::Stop},
         {"stop", "all-clear", "approach", "stop"}},
        {"silent and back, as before", {K::Clear, K::Unverified, K::Clear}, {"unverified", "verified"}},
        {"silent during a stop and back in it", {K::Stop, K::Unverified, K::Stop}, {"stop", "unverified", "verified"}},
        {"silent during a stop, back after its all-clear", {K::Stop, K::Unverified, K::Clear},
         {"stop", "unverified", "verified"}},
        {"silent while clear, back in a stop", {K::Clear, K::Unverified, K::Stop}, {"unverified", "verified", "stop"}},
        {"silent while clear, back approaching", {K::Clear, K::Unverified, K::Approaching},
         {"unverified", "verified", "approach"}},
        {"silent from the start, back clear", {K::Unverified, K::Clear}, {"unverified", "verified"}},
    };
    for (const Case& c : cases) {
        PresentEvents events;
        std::vector<std::string> told;
        Instant now = t(14, 0);
        for (const K kind : c.states) {
            for (const PresentEvent event : events.take(presentOf(kind, now)))
                told.emplace_back(eventName(event));
            now.seconds += 60;
        }
        EXPECT_EQ(told, c.events) << c.name;
    }
}

TEST(PresentEvents, AnEventTellsItsFactsAsTheStatusFileDoes)
{
    const PresentState approaching = presentOf(Kind::Approaching, t(14, 5));
    const std::vector<std::pair<std::string, std::string>> approach =
        eventEnvironment(eventFacts(PresentEvent::Approach, approaching), "/srv/kep/KEP5XX_live_status.json");
    const std::vector<std::pair<std::string, std::string>> expected{
        {"KEP_EVENT", "approach"},
        {"KEP_STATE", "approaching"},
        {"KEP_SINCE", "2027-01-05 14:01:00"},
        {"KEP_ALL_CLEAR", ""},
        {"KEP_LAST_KM", ""},
        {"KEP_BEARING", "135"},
        {"KEP_COMPASS", "SE"},
        {"KEP_ETA", "2027-01-05 14:17:00"},
        {"KEP_SPEED_KMH", "81.6"},
        {"KEP_STATUS_FILE", "/srv/kep/KEP5XX_live_status.json"},
    };
    EXPECT_EQ(approach, expected);

    // A stop tells the last close flash; its line in the events file is one JSON object.
    PresentState stop = presentOf(Kind::Stop, t(14, 11));
    stop.track = southeastCell();
    const EventFacts facts = eventFacts(PresentEvent::Stop, stop);
    std::map<std::string, std::string> environment;
    for (const auto& [name, value] : eventEnvironment(facts, "status.json"))
        environment[name] = value;
    EXPECT_EQ(environment["KEP_SINCE"], "2027-01-05 14:10:00");
    EXPECT_EQ(environment["KEP_ALL_CLEAR"], "2027-01-05 14:40:40");
    EXPECT_EQ(environment["KEP_LAST_KM"], "12.3");
    EXPECT_EQ(environment["KEP_BEARING"], "225");
    EXPECT_EQ(environment["KEP_COMPASS"], "SW");
    const std::string line = eventLine(facts, stop);
    ASSERT_TRUE(line.ends_with("}\n"));
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    QJsonParseError error{};
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << line;
    EXPECT_EQ(json["time"].toString(), "2027-01-05 14:11:00");
    EXPECT_EQ(json["event"].toString(), "stop");
    EXPECT_EQ(json["state"].toString(), "stop");
    EXPECT_EQ(json["last_km"].toDouble(), 12.3);
    EXPECT_EQ(json["bearing"].toInt(), 225);
    EXPECT_EQ(json["eta"].toString(), "2027-01-05 14:17:00");
    EXPECT_EQ(json["speed_kmh"].toDouble(), 81.6);
    EXPECT_EQ(json["track"].toObject()["compass"].toString(), "SE");
    EXPECT_TRUE(json["track"].toObject()["text"].toString().startsWith("approaching from SE"));

    // A clear start has nothing to tell of a stop: nulls, and empty variables.
    const EventFacts silent = eventFacts(PresentEvent::Unverified, presentOf(Kind::Unverified, t(14, 0)));
    const QJsonObject none = QJsonDocument::fromJson(QByteArray::fromStdString(eventLine(silent, presentOf(Kind::Unverified, t(14, 0))))).object();
    for (const char* member : {"all_clear", "last_km", "bearing", "compass", "eta", "speed_kmh", "track"})
        EXPECT_TRUE(none[member].isNull()) << member;
    EXPECT_EQ(eventEnvironment(silent, "s")[4], (std::pair<std::string, std::string>{"KEP_LAST_KM", ""}));
}

TEST(PresentText, TheTrackInWords)
{
    struct Case {
        const char* name;
        std::optional<Instant> eta;
        double plusMinus;
        Instant now;
        std::string text;
    };
    const Case cases[] = {
        {"twelve minutes away", t(14, 17), 3.6, t(14, 5), "approaching from SE at 82 km/h, at 18.5 km in about 12 min (plus or minus 4)"},
        {"told later by a strip that ticks", t(14, 17), 3.6, t(14, 10, 40), "approaching from SE at 82 km/h, at 18.5 km in about 6 min (plus or minus 4)"},
        {"less than a minute away", t(14, 17), 0.2, t(14, 16, 50), "approaching from SE at 82 km/h, at 18.5 km in about 1 min (plus or minus 1)"},
        {"its edge within the radius", t(14, 5), 0, t(14, 5), "within the radius, from SE at 82 km/h, at 18.5 km"},
        {"no ETA", std::nullopt, 0, t(14, 5), "from SE at 82 km/h, at 18.5 km"},
    };
    for (const Case& c : cases) {
        CellTrack track = southeastCell();
        track.eta = c.eta;
        track.etaPlusMinusMinutes = c.plusMinus;
        EXPECT_EQ(trackText(track, c.now).toStdString(), c.text) << c.name;
    }

    const PresentState approaching = presentOf(Kind::Approaching, t(14, 5));
    EXPECT_EQ(presentText(approaching, t(14, 5)), "Approach alarm since 14:01:00");
    EXPECT_EQ(presentTextWithTrack(approaching, t(14, 5)),
              "Approach alarm since 14:01:00; approaching from SE at 82 km/h, at 18.5 km in about 12 min (plus or minus 4)");
    PresentState silent = approaching;
    silent.state = StopState::Unverified;
    EXPECT_EQ(presentTextWithTrack(silent, t(14, 5)), "Unverified: no reading since 14:05:00");
}

TEST(LiveStatusFile, HoldsTheTrackAndTheApproachAlarm)
{
    const std::string json = liveStatusJson(presentOf(Kind::Approaching, t(14, 5)));
    EXPECT_NE(json.find(R"(  "state": "approaching",
  "stop": {
    "state": "clear",)"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find(R"json(  "track": {
    "bearing": 135,
    "compass": "SE",
    "distance_km": 18.5,
    "speed_kmh": 81.6,
    "heading": 316,
    "closing_kmh": 80.0,
    "near_edge_km": 21.1,
    "eta": "2027-01-05 14:17:00",
    "eta_plus_minus_minutes": 4,
    "text": "approaching from SE at 82 km/h, at 18.5 km in about 12 min (plus or minus 4)"
  },
  "approach": {
    "raised": "2027-01-05 14:01:00",
    "bearing": 135,
    "compass": "SE",
    "distance_km": 18.5,
    "speed_kmh": 81.6,
    "eta": "2027-01-05 14:17:00"
  }
}
)json"),
              std::string::npos)
        << json;
    QJsonParseError error{};
    QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
}

} // namespace
} // namespace kep
