// SPDX-License-Identifier: GPL-3.0-or-later
// kep-plot watch's rounds in this process on a clock the test turns, beside
// a detector logging a storm that comes in from the southwest: the status
// file tells its track and the approach alarm; the approach, the stop, its
// all-clear, the detector going silent and back are each one line appended
// to the events file and one run of the --on-change command, with the change
// in its environment; a command that hangs never holds a round; the events
// file is only ever appended to, never onto a day file, and a full disk
// leaves it ending on a whole line.

#include "batch/live_watch.h"

#include "archive/text_encoding.h"
#include "output/output_names.h"
#include "test_support/detector_log.h"
#include "test_support/file_size_limit.h"
#include "test_support/files.h"
#include "test_support/series.h"
#include "test_support/thread_notes.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kep {
namespace {

using namespace std::chrono_literals;

Instant t(int hour, int minute, int second = 0)
{
    return test::at(2027, 1, 5, hour, minute, second);
}

// The watch here draws no chart.
class NoCharts : public ChartMaker {
public:
    std::unique_ptr<Chart> drawWarnings(SharedSeries, Instant, Instant) override { return nullptr; }
    std::unique_ptr<Chart> drawFlashes(SharedSeries, Instant, Instant, const FlashChartOptions&) override
    {
        return nullptr;
    }
    std::unique_ptr<Chart> drawFlashMap(SharedSeries, Instant, Instant, const FlashMapOptions&) override
    {
        return nullptr;
    }
};

QList<QJsonObject> eventsIn(const QString& path)
{
    QList<QJsonObject> events;
    const QByteArray bytes = test::fileBytes(path);
    EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith('\n'));
    for (const QByteArray& line : bytes.split('\n'))
        if (!line.isEmpty())
            events.append(QJsonDocument::fromJson(line).object());
    return events;
}

// A reading every 5 s; from 13:45 a flash every 7th second of a cell coming
// in from the southwest, 45 km to 20 km by 14:00 and on at that pace (within
// the stop radius at 14:00:54), up to a close flash at 14:02:30 (5 km), none
// after.
class StormDetector {
public:
    explicit StormDetector(const QString& folder) : log_(folder) {}

    void upTo(Instant now)
    {
        for (; next_ <= now; next_.seconds += 1) {
            if (silentFrom_ && next_ >= *silentFrom_ && next_ < *silentTo_)
                continue;
            test::Reading fields;
            fields.level = "1";
            const std::int64_t into = next_.seconds - t(13, 45).seconds;
            if (next_ == t(14, 2, 30)) {
                fields.distance[0] = "500";
                fields.direction[0] = "225";
            } else if (into >= 0 && next_ < t(14, 2, 30) && next_.seconds % 7 == 0) {
                fields.distance[0] = std::to_string(4500 - 2500 * into / 900);
                fields.direction[0] = "225";
            } else if (next_.seconds % 5 != 0) {
                continue;
            }
            log_.add(next_, fields);
        }
        log_.writeAll();
    }

    void silent(Instant from, Instant to)
    {
        silentFrom_ = from;
        silentTo_ = to;
    }

private:
    test::DetectorLog log_;
    Instant next_ = t(13, 30);
    std::optional<Instant> silentFrom_, silentTo_;
};

struct Folders {
    QTemporaryDir dir;
    QString archive = dir.filePath("archive");
    QString out = dir.filePath("out");
    Folders()
    {
        QDir(dir.path()).mkpath("archive");
        QDir(dir.path()).mkpath("out");
    }
};

WatchOptions noCharts()
{
    WatchOptions options;
    options.charts = {};
    options.safety = false;
    return options;
}

TEST(WatchChanges, EachChangeIsALineOfTheEventsFileAndARunOfTheCommand)
{
    Folders folders;
    StormDetector detector(folders.archive);
    detector.silent(t(14, 40), t(14, 50));
    NoCharts charts;
    test::ThreadNotes notes;
    const QString record = folders.dir.filePath("record");
    ChangeCommand command({"sh", "-c", "env | grep ^KEP_ | sort >> " + record + "; echo end >> " + record}, 10s,
                          notes.sink());
    LiveWatch watch(folders.archive, folders.out, noCharts(), SafetyRule{}, charts, TextEncoding::utf8(), {},
                    &command);
    std::vector<std::string> told;
    std::optional<QJsonObject> approaching;
    for (Instant now = t(14, 0); now <= t(14, 55); now.seconds += 60) {
        detector.upTo(now);
        const WatchRound round = watch.round(now, [] { return false; });
        for (const PresentEvent event : round.events)
            told.push_back(formatInstant(now, "%H:%M ").toStdString() + std::string(eventName(event)));
        if (now == t(14, 0)) {
            EXPECT_TRUE(round.statusLine.contains("Approach alarm since 14:00:00; ")) << round.statusLine.toStdString();
            EXPECT_TRUE(round.statusLine.contains(" from SW at ")) << round.statusLine.toStdString();
            approaching = QJsonDocument::fromJson(test::fileBytes(liveOutputPath(folders.out, LiveOutput::Status))).object();
        }
    }
    command.waitUntilIdle();
    EXPECT_EQ(told, (std::vector<std::string>{"14:00 approach", "14:01 stop", "14:33 all-clear", "14:45 unverified",
                                              "14:50 verified"}));

    ASSERT_TRUE(approaching);
    EXPECT_EQ((*approaching)["state"].toString(), "approaching");
    EXPECT_EQ((*approaching)["stop"].toObject()["state"].toString(), "clear");
    const QJsonObject track = (*approaching)["track"].toObject();
    EXPECT_EQ(track["compass"].toString(), "SW");
    EXPECT_EQ(track["bearing"].toInt(), 225);
    EXPECT_NEAR(track["speed_kmh"].toDouble(), 100, 10);
    EXPECT_NEAR(track["distance_km"].toDouble(), 20, 1);
    EXPECT_FALSE(track["eta"].toString().isEmpty());
    EXPECT_EQ((*approaching)["approach"].toObject()["raised"].toString(), "2027-01-05 14:00:00");

    const QList<QJsonObject> events = eventsIn(liveOutputPath(folders.out, LiveOutput::Events));
    ASSERT_EQ(events.size(), 5);
    EXPECT_EQ(events[0]["event"].toString(), "approach");
    EXPECT_EQ(events[0]["state"].toString(), "approaching");
    EXPECT_EQ(events[0]["compass"].toString(), "SW");
    EXPECT_EQ(events[0]["track"].toObject()["compass"].toString(), "SW");
    EXPECT_EQ(events[1]["event"].toString(), "stop");
    EXPECT_EQ(events[1]["time"].toString(), "2027-01-05 14:01:00");
    EXPECT_EQ(events[1]["since"].toString(), "2027-01-05 14:00:54");
    EXPECT_EQ(events[1]["last_km"].toDouble(), 18.5);
    EXPECT_EQ(events[1]["bearing"].toInt(), 225);
    EXPECT_EQ(events[2]["event"].toString(), "all-clear");
    EXPECT_EQ(events[2]["state"].toString(), "clear");
    EXPECT_EQ(events[2]["all_clear"].toString(), "2027-01-05 14:32:30");
    EXPECT_EQ(events[3]["state"].toString(), "unverified");
    EXPECT_EQ(events[4]["event"].toString(), "verified");

    // The command's runs, in order, each with its change.
    const QList<QByteArray> runs = test::fileBytes(record).split('\n');
    QStringList eventsRun;
    for (const QByteArray& line : runs)
        if (line.startsWith("KEP_EVENT="))
            eventsRun.append(QString::fromUtf8(line.mid(10)));
    EXPECT_EQ(eventsRun, (QStringList{"approach", "stop", "all-clear", "unverified", "verified"}));
    const QByteArray all = test::fileBytes(record);
    EXPECT_TRUE(all.contains("KEP_COMPASS=SW\n"));
    EXPECT_TRUE(all.contains("KEP_LAST_KM=18.5\nKEP_SINCE=2027-01-05 14:00:54\n")) << all.toStdString();
    EXPECT_TRUE(all.contains("KEP_STATUS_FILE=" + QFileInfo(liveOutputPath(folders.out, LiveOutput::Status)).absoluteFilePath().toUtf8() + "\n"));
    EXPECT_TRUE(notes.all().isEmpty()) << notes.all().join(u'\n').toStdString();

    // A watch started again appends: the lines before stand byte for byte.
    const QByteArray before = test::fileBytes(liveOutputPath(folders.out, LiveOutput::Events));
    LiveWatch again(folders.archive, folders.out, noCharts(), SafetyRule{}, charts, TextEncoding::utf8());
    detector.upTo(t(14, 56));
    EXPECT_TRUE(again.round(t(14, 56), [] { return false; }).events.empty());
    EXPECT_EQ(test::fileBytes(liveOutputPath(folders.out, LiveOutput::Events)), before);
}

TEST(WatchChanges, ACommandThatHangsHoldsNoRound)
{
    Folders folders;
    StormDetector detector(folders.archive);
    NoCharts charts;
    test::ThreadNotes notes;
    const QString started = folders.dir.filePath("started");
    ChangeCommand command({"sh", "-c", "touch " + started + "; sleep 600"}, 2s, notes.sink());
    LiveWatch watch(folders.archive, folders.out, noCharts(), SafetyRule{}, charts, TextEncoding::utf8(), {},
                    &command);
    detector.upTo(t(14, 0));
    ASSERT_EQ(watch.round(t(14, 0), [] { return false; }).events.size(), 1u);
    for (int i = 0; i < 200 && !QFile::exists(started); ++i)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(QFile::exists(started));
    // The rounds go on while it runs: the stop is told, its run waits.
    for (Instant now = t(14, 1); now <= t(14, 4); now.seconds += 60) {
        detector.upTo(now);
        const auto began = std::chrono::steady_clock::now();
        watch.round(now, [] { return false; });
        EXPECT_LT(std::chrono::steady_clock::now() - began, 1s);
    }
    EXPECT_TRUE(notes.all().isEmpty());
    EXPECT_EQ(eventsIn(liveOutputPath(folders.out, LiveOutput::Events)).size(), 2);
    command.waitUntilIdle();
    ASSERT_EQ(notes.all().size(), 2) << notes.all().join(u'\n').toStdString();
    EXPECT_EQ(notes.all()[0], "the --on-change command for the approach at 2027-01-05 14:00:00 did not end within 2 s and was ended");
    EXPECT_EQ(notes.all()[1], "the --on-change command for the stop at 2027-01-05 14:01:00 did not end within 2 s and was ended");
}

TEST(WatchChanges, TheEventsFileNeverLandsOnADayFileAndEndsOnAWholeLine)
{
    Folders folders;
    StormDetector detector(folders.archive);
    NoCharts charts;
    detector.upTo(t(14, 0));
    const QString dayFile = folders.archive + "/" + test::dayFileName(t(14, 0));
    const QByteArray day = test::fileBytes(dayFile);
    ASSERT_TRUE(QFile::link(dayFile, liveOutputPath(folders.out, LiveOutput::Events)));
    {
        LiveWatch watch(folders.archive, folders.out, noCharts(), SafetyRule{}, charts, TextEncoding::utf8());
        const WatchRound round = watch.round(t(14, 0), [] { return false; });
        ASSERT_EQ(round.events.size(), 1u);
        EXPECT_TRUE(round.notes.join(u'\n').contains("KEP5XX_live_events.jsonl")) << round.notes.join(u'\n').toStdString();
    }
    EXPECT_EQ(test::fileBytes(dayFile), day);

    // A full disk: the disk takes part of the line, which is taken back.
    QFile::remove(liveOutputPath(folders.out, LiveOutput::Events));
    test::writeFile(liveOutputPath(folders.out, LiveOutput::Events), "{\"event\": \"earlier\"}\n");
    LiveWatch watch(folders.archive, folders.out, noCharts(), SafetyRule{}, charts, TextEncoding::utf8());
    WatchRound round;
    {
        const FileSizeLimit limit(60);
        round = watch.round(t(14, 0), [] { return false; });
    }
    ASSERT_EQ(round.events.size(), 1u);
    EXPECT_TRUE(round.notes.join(u'\n').contains("Cannot append to the live events file")) << round.notes.join(u'\n').toStdString();
    EXPECT_TRUE(round.notes.join(u'\n').contains("(the part written was taken back)"));
    EXPECT_EQ(test::fileBytes(liveOutputPath(folders.out, LiveOutput::Events)), "{\"event\": \"earlier\"}\n");
}

} // namespace
} // namespace kep
