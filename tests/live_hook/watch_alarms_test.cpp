// SPDX-License-Identifier: GPL-3.0-or-later
// kep-plot watch as a process, looking every second with --on-change, beside
// a detector that logged a storm coming in from the southwest over the last
// 15 minutes and logs a reading a second: the approach alarm comes before the
// stop, in the status line, the status file's track and approach, the events
// file and the command's runs. The watch reads the local clock, so it runs
// with TZ=UTC and the detector writes UTC times: the minutes of the storm are
// written as the past, no clock is waited on.

#include "archive/instant.h"
#include "test_support/detector_log.h"
#include "test_support/watch_child.h"
#include "test_support/files.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <utility>

namespace kep {
namespace {

// The storm: a flash every 7th second, 45 km to 20 km over the 15 minutes
// before `now`, bearing 225, and on at 20 km; a close flash when asked.
class Detector {
public:
    explicit Detector(const QString& folder) : log_(folder), start_(test::wallNow()) {}

    void history()
    {
        for (Instant at{start_.seconds - 900}; at < start_; at.seconds += 1)
            add(at, false);
        next_ = start_;
    }

    // The readings up to the wall clock's second.
    void tick()
    {
        for (const Instant now = test::wallNow(); next_ <= now; next_.seconds += 1)
            add(next_, std::exchange(closeAsked_, false));
    }

    // The next reading's flash is a close one.
    void closeFlash() { closeAsked_ = true; }

private:
    void add(Instant at, bool close)
    {
        test::Reading fields;
        fields.level = "2";
        const std::int64_t into = std::min<std::int64_t>(900, at.seconds - (start_.seconds - 900));
        if (close)
            fields.distance[0] = "500";
        else if (at.seconds % 7 == 0)
            fields.distance[0] = std::to_string(4500 - 2500 * into / 900);
        fields.direction[0] = "225";
        log_.add(at, fields);
        log_.writeAll();
    }

    test::DetectorLog log_;
    Instant start_;
    Instant next_;
    bool closeAsked_ = false;
};

std::optional<QJsonObject> statusIn(const QString& output)
{
    QFile file(output + "/KEP5XX_live_status.json");
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isObject() ? std::optional(document.object()) : std::nullopt;
}

class WatchAlarms : public test::WatchFolders {};

TEST_F(WatchAlarms, TheApproachComesBeforeTheStopAndReachesTheCommand)
{
    const QString record = dir.filePath("record");
    Detector detector(archive);
    detector.history();
    test::WatchChild watch(KEP_PLOT_PATH, {"watch", "--archive", archive, "--output", output, "--every", "1",
                                           "--last", "10m", "--charts", "map", "--on-change",
                                           QStringLiteral(KEP_CHANGE_RECORDER " ") + record + " '$KEP_EVENT as written'"});
    const auto tick = [&] { detector.tick(); };

    std::optional<QJsonObject> status;
    ASSERT_TRUE(test::waitUntil([&] { return (status = statusIn(output)) && (*status)["state"] == "approaching"; }, tick))
        << watch.errors().toStdString();
    const QJsonObject track = (*status)["track"].toObject();
    EXPECT_EQ(track["compass"].toString(), "SW");
    EXPECT_EQ(track["bearing"].toInt(), 225);
    EXPECT_GT(track["speed_kmh"].toDouble(), 50);
    EXPECT_TRUE(track["text"].toString().contains(" from SW at ")) << track["text"].toString().toStdString();
    EXPECT_FALSE((*status)["approach"].toObject()["raised"].toString().isEmpty());
    EXPECT_TRUE(test::waitUntil([&] { return watch.out().contains("Approach alarm since "); }, tick)) << watch.out().toStdString();

    detector.closeFlash();
    ASSERT_TRUE(test::waitUntil([&] { return (status = statusIn(output)) && (*status)["state"] == "stop"; }, tick));
    EXPECT_EQ((*status)["stop"].toObject()["last_km"].toDouble(), 5);
    // Both runs recorded before the watch is stopped, so that neither is ended by the stop.
    ASSERT_TRUE(test::waitUntil([&] { return test::fileBytes(record).count("end\n") == 2; }, tick));
    watch.signal(SIGTERM);
    EXPECT_EQ(watch.exitCode(), 0) << watch.errors().toStdString();
    EXPECT_FALSE(watch.errors().contains("on-change")) << watch.errors().toStdString();

    QList<QJsonObject> events;
    for (const QByteArray& line : test::fileBytes(output + "/KEP5XX_live_events.jsonl").split('\n'))
        if (!line.isEmpty())
            events.append(QJsonDocument::fromJson(line).object());
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0]["event"].toString(), "approach");
    EXPECT_EQ(events[0]["compass"].toString(), "SW");
    EXPECT_FALSE(events[0]["eta"].toString().isEmpty());
    EXPECT_EQ(events[1]["event"].toString(), "stop");
    EXPECT_EQ(events[1]["last_km"].toDouble(), 5);
    EXPECT_LT(events[0]["time"].toString(), events[1]["time"].toString());

    const QByteArray runs = test::fileBytes(record);
    EXPECT_EQ(runs.count("arg $KEP_EVENT as written\n"), 2) << runs.toStdString();
    EXPECT_LT(runs.indexOf("env KEP_EVENT=approach\n"), runs.indexOf("env KEP_EVENT=stop\n")) << runs.toStdString();
    EXPECT_TRUE(runs.contains("env KEP_STATE=approaching\n"));
    EXPECT_TRUE(runs.contains("env KEP_COMPASS=SW\n"));
    EXPECT_TRUE(runs.contains("env KEP_LAST_KM=5.0\n"));
}

} // namespace
} // namespace kep
