// SPDX-License-Identifier: GPL-3.0-or-later
// kep-plot watch as a process, looking every second, beside a detector that
// appends to today's file ten readings a second and leaves its last line cut
// at a random byte: the present it writes is never older than a round; a
// close flash and the all-clear show within a round; SIGTERM, SIGINT or
// SIGHUP at a random moment ends it with 0, every output whole and no
// temporary file left, and SIGKILL leaves every output whole too; a day file
// cut short, written again or replaced, and a folder that vanishes and comes
// back, are followed at the next round; a day file cut and written back while
// a round reads it leaves the outputs of the round before for that round. The
// watch reads the local clock, so it runs with TZ=UTC and the detector writes
// UTC times. The cuts and the moments come from a seed printed with each
// test; KEP_WATCH_SEED=N runs them again.

#include "archive/instant.h"
#include "test_support/archive_text.h"
#include "test_support/detector_log.h"
#include "test_support/files.h"
#include "test_support/test_seed.h"
#include "test_support/watch_child.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace kep {
namespace {

using std::chrono::system_clock;

constexpr int tickMs = 100;  // the detector's ten readings a second

Instant secondOf(system_clock::time_point t)
{
    return Instant{std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count()};
}

// As the status file writes times; in this form text order is time order.
QString timeText(Instant t)
{
    return formatInstant(t, "%Y-%m-%d %H:%M:%S");
}

std::uint64_t freshSeed()
{
    return test::testSeed("KEP_WATCH_SEED", "the detector's cuts and the stop moments");
}

// A detector writing today's file: ten readings a second, each tick's bytes
// ending at a random byte of the line just added (all earlier lines whole).
class Detector {
public:
    Detector(const QString& folder, std::uint64_t seed) : log_(folder), random_(seed) {}

    // One reading a second from `from` to `to`, written whole; a close flash (5 km) at `closeFlash`.
    void history(Instant from, Instant to, std::optional<Instant> closeFlash = std::nullopt)
    {
        for (Instant t = from; t <= to; t.seconds += 1)
            log_.add(t, reading(closeFlash == t));
        log_.writeAll();
        recordWhole(to);
        previous_ = to;
    }

    // The next reading, at the wall clock's second, its line cut at random.
    void tick()
    {
        const Instant at = test::wallNow();
        const std::size_t before = log_.pendingBytes();
        log_.add(at, reading(false));
        const std::size_t added = log_.pendingBytes() - before;
        const std::size_t cut = std::uniform_int_distribution<std::size_t>(0, added - 1)(random_);
        log_.write(log_.pendingBytes() - cut);
        recordWhole(cut == 0 ? at : previous_);
        previous_ = at;
    }

    // A close flash at the wall clock's second, its line written whole; returns its time.
    Instant closeFlash()
    {
        const Instant at = test::wallNow();
        log_.add(at, reading(true));
        log_.writeAll();
        recordWhole(at);
        previous_ = at;
        return at;
    }

    // The latest reading whose line was whole before the second `updated`
    // (as the status file writes it) began: a round made at `updated` has read it.
    std::optional<Instant> wholeBefore(const QString& updated) const
    {
        std::optional<Instant> latest;
        for (const Whole& whole : wholes_)
            if (timeText(Instant{secondOf(whole.at).seconds + 1}) <= updated)
                latest = std::max(latest.value_or(whole.reading), whole.reading);
        return latest;
    }

private:
    struct Whole {
        system_clock::time_point at;  // when its line was whole
        Instant reading;
    };

    test::Reading reading(bool close)
    {
        test::Reading fields;
        fields.level = "1";
        // A far flash (42 km) now and then, which stops nothing.
        fields.distance[0] = close ? "500" : ++count_ % 7 == 0 ? "4200" : "0";
        fields.direction[0] = "225";
        return fields;
    }

    void recordWhole(Instant reading) { wholes_.push_back({system_clock::now(), reading}); }

    test::DetectorLog log_;
    std::mt19937 random_;
    std::vector<Whole> wholes_;
    Instant previous_;
    int count_ = 0;
};

// kep-plot watch on `archive` into `output`, every second.
class Watch : public test::WatchChild {
public:
    Watch(const QString& archive, const QString& output, const QStringList& options = {}, int ignored = 0)
        : WatchChild(KEP_PLOT_PATH,
                     QStringList{"watch", "--archive", archive, "--output", output, "--every", "1"} + options, ignored)
    {
    }
};

// Calls `tick` every 100 ms (when given) until `done`; false when the watchdog ran out.
bool until(const std::function<bool()>& done, const std::function<void()>& tick = {})
{
    return test::waitUntil(done, tick, tickMs);
}

// The status file; nothing when there is none. A file that is not whole JSON fails the test.
std::optional<QJsonObject> statusIn(const QString& output)
{
    QFile file(output + "/KEP5XX_live_status.json");
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// The status file of a round that began after the second `after`.
std::optional<QJsonObject> statusAfter(const QString& output, Instant after,
                                       const std::function<void()>& tick = {})
{
    std::optional<QJsonObject> status;
    const bool came = until(
        [&] {
            status = statusIn(output);
            return status && status->value("updated").toString() > timeText(after);
        },
        tick);
    EXPECT_TRUE(came) << "no round after " << timeText(after).toStdString();
    return came ? status : std::nullopt;
}

QString stopField(const QJsonObject& status, const char* name)
{
    return status.value("stop").toObject().value(name).toVariant().toString();
}

// Every file in `output` is a whole PNG, CSV or status file: the earlier one
// or the new one, never a part; the events file holds whole lines, each a
// JSON object. After a kill, temporary files of the watch's outputs may be
// there too (output/file_replacement.h).
void expectWholeOutputs(const QString& output, bool temporariesAllowed = false)
{
    const QRegularExpression temporary("^KEP5XX_live_\\w+\\.(png|csv|json)\\.unfinished-[A-Za-z0-9]{6}$");
    for (const QString& name : QDir(output).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        SCOPED_TRACE(name.toStdString());
        const QString path = output + "/" + name;
        if (name.endsWith(".png")) {
            EXPECT_FALSE(QImage(path).isNull());
        } else if (name.endsWith(".csv")) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_TRUE(bytes.endsWith("\r\n"));
            const QList<QByteArray> lines = bytes.chopped(2).split('\n');
            for (const QByteArray& line : lines)
                EXPECT_EQ(line.count(','), lines.front().count(',')) << line.toStdString();
        } else if (name == "KEP5XX_live_status.json") {
            const auto status = statusIn(output);
            ASSERT_TRUE(status);
            EXPECT_TRUE(status->contains("updated") && status->contains("stop") && status->contains("flashes_last_hour"));
        } else if (name == "KEP5XX_live_events.jsonl") {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_TRUE(bytes.endsWith('\n'));
            for (const QByteArray& line : bytes.chopped(1).split('\n'))
                EXPECT_TRUE(QJsonDocument::fromJson(line).isObject()) << line.toStdString();
        } else if (!temporariesAllowed || !temporary.match(name).hasMatch()) {
            ADD_FAILURE() << "left in the output folder";
        }
    }
}

class WatchProcess : public test::WatchFolders {};

// With W = 1 minute: a stop from the history's close flash, its all-clear
// at the first reading after it, a new close flash; every status file the
// test reads holds every reading whole before its round began.
TEST_F(WatchProcess, ShowsWhatTheDetectorWroteWithinARound)
{
    Detector detector(archive, freshSeed());
    const Instant start = test::wallNow();
    const Instant earlierFlash{start.seconds - 55};
    detector.history(Instant{start.seconds - 90}, Instant{start.seconds - 1}, earlierFlash);
    Watch watch(archive, output, {"--wait-minutes", "1"});
    const Instant allClear{earlierFlash.seconds + 60};

    // The rounds whose status file was checked against the lines whole before them.
    std::set<QString> checkedRounds;
    const auto check = [&](const QJsonObject& status) {
        const QString updated = status.value("updated").toString();
        const std::optional<Instant> whole = detector.wholeBefore(updated);
        if (!whole)
            return;
        checkedRounds.insert(updated);
        EXPECT_GE(status.value("last_reading").toString(), timeText(*whole)) << "round of " << updated.toStdString();
    };
    const auto tick = [&] { detector.tick(); };

    const auto stopped = statusAfter(output, Instant{start.seconds - 1}, tick);
    ASSERT_TRUE(stopped);
    check(*stopped);
    ASSERT_LT(stopped->value("updated").toString(), timeText(allClear)) << "the watch started too late to see the stop";
    EXPECT_EQ(stopField(*stopped, "state"), "stop");
    EXPECT_EQ(stopField(*stopped, "last_close_flash"), timeText(earlierFlash));
    EXPECT_EQ(stopField(*stopped, "all_clear"), timeText(allClear));

    // Clear in the first round that began after a reading at the all-clear was whole.
    ASSERT_TRUE(until([&] { return detector.wholeBefore(timeText(Instant{test::wallNow().seconds + 1})) >= allClear; }, tick));
    const auto clear = statusAfter(output, test::wallNow(), [&] {
        detector.tick();
        if (const auto status = statusIn(output))
            check(*status);
    });
    ASSERT_TRUE(clear);
    // Checked too: a watch slow to start may make its first round after the
    // stop's the one that clears, so that the ticks above saw no other.
    check(*clear);
    EXPECT_EQ(stopField(*clear, "state"), "clear");
    EXPECT_EQ(stopField(*clear, "since"), timeText(allClear));
    // Printed to the second, as the stop.
    EXPECT_TRUE(until([&] { return watch.out().contains(formatInstant(allClear, ": Clear since %H:%M:%S;")); }))
        << watch.out().toStdString();

    const Instant flash = detector.closeFlash();
    const auto stoppedAgain = statusAfter(output, flash, tick);
    ASSERT_TRUE(stoppedAgain);
    check(*stoppedAgain);
    EXPECT_EQ(stopField(*stoppedAgain, "state"), "stop");
    EXPECT_EQ(stopField(*stoppedAgain, "last_close_flash"), timeText(flash));
    EXPECT_EQ(stopField(*stoppedAgain, "last_km"), "5");
    EXPECT_GE(checkedRounds.size(), 3u);
    // Printed once the round's files are written.
    EXPECT_TRUE(until([&] { return watch.out().contains(formatInstant(flash, "STOP since %H:%M:%S")); }))
        << watch.out().toStdString();

    watch.signal(SIGTERM);
    EXPECT_EQ(watch.exitCode(), 0) << watch.errors().toStdString();
    expectWholeOutputs(output);
}

// SIGTERM, SIGINT or SIGHUP (a closed terminal) at a random moment of the
// rounds (the first one drawn), while the detector writes and every round
// draws again: exit status 0 and every output whole, none left half written.
struct StopCase {
    const char* name;
    int signal;
    int fromMs;  // the moment is drawn from this many ms after the first status line
    int toMs;
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class StopSignal : public WatchProcess, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopSignal, EndsWithEveryOutputWhole)
{
    const StopCase& c = GetParam();
    const auto seed = freshSeed();
    Detector detector(archive, seed);
    const Instant start = test::wallNow();
    detector.history(Instant{start.seconds - 600}, Instant{start.seconds - 1}, Instant{start.seconds - 300});
    Watch watch(archive, output, {"--charts", "warnings,flashes,map"});
    const auto tick = [&] { detector.tick(); };
    ASSERT_TRUE(until([&] { return !watch.out().isEmpty(); }, tick)) << watch.errors().toStdString();
    std::mt19937 random(seed + 1);
    const int moment = std::uniform_int_distribution<int>(c.fromMs, c.toMs)(random);
    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(until([&] { return elapsed.elapsed() >= moment; }, tick));
    watch.signal(c.signal);
    EXPECT_EQ(watch.exitCode(), 0) << "at " << moment << " ms: " << watch.errors().toStdString();
    expectWholeOutputs(output);
    EXPECT_TRUE(statusIn(output));
}

const StopCase stopCases[] = {
    {"SIGTERM_in_the_first_round", SIGTERM, 0, 400},
    {"SIGINT_in_the_first_round", SIGINT, 0, 400},
    {"SIGTERM_in_a_later_round", SIGTERM, 400, 2500},
    {"SIGINT_in_a_later_round", SIGINT, 400, 2500},
    {"SIGHUP_in_the_first_round", SIGHUP, 0, 400},
    {"SIGHUP_in_a_later_round", SIGHUP, 400, 2500},
};

INSTANTIATE_TEST_SUITE_P(Moments, StopSignal, ::testing::ValuesIn(stopCases),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// SIGKILL, as a shutdown that cannot wait, at random moments of three runs in
// turn: every output is still whole, beside at most temporary files of its
// name; the next watch's first round, which writes every output, removes them.
// Started under nohup, a closed terminal's SIGHUP does not stop it: the rounds go on.
TEST_F(WatchProcess, AStopSignalItWasStartedToIgnoreStaysIgnored)
{
    Detector detector(archive, freshSeed());
    const Instant start = test::wallNow();
    detector.history(Instant{start.seconds - 600}, Instant{start.seconds - 1}, Instant{start.seconds - 300});
    Watch watch(archive, output, {}, SIGHUP);
    const auto tick = [&] { detector.tick(); };
    ASSERT_TRUE(until([&] { return !watch.out().isEmpty(); }, tick)) << watch.errors().toStdString();
    watch.signal(SIGHUP);
    const qsizetype lines = watch.out().count(u'\n');
    ASSERT_TRUE(until([&] { return watch.out().count(u'\n') >= lines + 2; }, tick))
        << "no round after SIGHUP: " << watch.errors().toStdString();
    watch.signal(SIGTERM);
    EXPECT_EQ(watch.exitCode(), 0) << watch.errors().toStdString();
    expectWholeOutputs(output);
}

TEST_F(WatchProcess, KilledAtAnyMomentLeavesWholeFilesThatTheNextWatchTidies)
{
    const auto seed = freshSeed();
    std::mt19937 random(seed + 1);
    Detector detector(archive, seed);
    const Instant start = test::wallNow();
    detector.history(Instant{start.seconds - 600}, Instant{start.seconds - 1}, Instant{start.seconds - 300});
    const QStringList options{"--charts", "warnings,flashes,map"};
    const auto tick = [&] { detector.tick(); };
    for (int run = 0; run < 3; ++run) {
        Watch watch(archive, output, options);
        ASSERT_TRUE(until([&] { return !watch.out().isEmpty(); }, tick)) << watch.errors().toStdString();
        const int moment = std::uniform_int_distribution<int>(0, 1500)(random);
        QElapsedTimer elapsed;
        elapsed.start();
        ASSERT_TRUE(until([&] { return elapsed.elapsed() >= moment; }, tick));
        watch.signal(SIGKILL);
        EXPECT_EQ(watch.exitCode(), -1);
        SCOPED_TRACE("killed at " + std::to_string(moment) + " ms");
        expectWholeOutputs(output, true);
    }
    Watch watch(archive, output, options);
    ASSERT_TRUE(until([&] { return !watch.out().isEmpty(); }, tick)) << watch.errors().toStdString();
    watch.signal(SIGTERM);
    EXPECT_EQ(watch.exitCode(), 0) << watch.errors().toStdString();
    expectWholeOutputs(output);
}

// Today's file with a stop, then written anew in one of several ways with
// readings at level 2 and no flash: the next round shows the new file alone.
struct RewriteCase {
    const char* name;
    bool sameFile;      // written in place; otherwise another file is renamed over it
    bool emptyRoundFirst;  // cut to nothing and left so for a round before it is written
    int newReadings;    // fewer or more than the 120 before, so that it is shorter or longer
};

void PrintTo(const RewriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class RewrittenDayFile : public WatchProcess, public ::testing::WithParamInterface<RewriteCase> {};

// A day file's bytes: the title, the header and a reading a second up to now at `level`, a close flash at `closeFlash`.
QByteArray dayFile(int readings, const char* level, std::optional<Instant> closeFlash = std::nullopt)
{
    std::string bytes = "KEP-5XX log\r\n" + test::headerLine();
    const Instant now = test::wallNow();
    for (Instant t{now.seconds - readings}; t.seconds < now.seconds; t.seconds += 1) {
        test::Reading fields{formatInstant(t, "%d/%m/%y").toStdString(), formatInstant(t, "%H:%M:%S").toStdString(),
                             level};
        if (closeFlash == t)
            fields.distance[0] = "500";
        bytes += test::dataLine(fields);
    }
    return QByteArray::fromStdString(bytes);
}

TEST_P(RewrittenDayFile, IsReadAgainFromItsStart)
{
    const RewriteCase& c = GetParam();
    const QString day = archive + "/" + test::dayFileName(test::wallNow());
    const Instant start = test::wallNow();
    test::writeFile(day, dayFile(120, "3", Instant{start.seconds - 60}));
    Watch watch(archive, output);
    const auto before = statusAfter(output, Instant{start.seconds - 1});
    ASSERT_TRUE(before);
    ASSERT_EQ(stopField(*before, "state"), "stop");
    ASSERT_EQ(before->value("level").toInt(), 3);

    if (c.emptyRoundFirst) {
        QFile file(day);
        ASSERT_TRUE(file.resize(0));
        ASSERT_TRUE(statusAfter(output, test::wallNow()));
    }
    const Instant rewritten = test::wallNow();
    if (c.sameFile) {
        test::writeFile(day, dayFile(c.newReadings, "2"));
    } else {
        test::writeFile(dir.filePath("new.CSV"), dayFile(c.newReadings, "2"));
        ASSERT_EQ(::rename(dir.filePath("new.CSV").toLocal8Bit().constData(), day.toLocal8Bit().constData()), 0);
    }
    const auto after = statusAfter(output, rewritten);
    ASSERT_TRUE(after);
    EXPECT_EQ(stopField(*after, "state"), "clear");
    EXPECT_EQ(after->value("level").toInt(), 2);
    EXPECT_EQ(after->value("flashes_last_hour").toInt(), 0);
    watch.signal(SIGTERM);
    EXPECT_EQ(watch.exitCode(), 0) << watch.errors().toStdString();
}

const RewriteCase rewriteCases[] = {
    {"written_again_shorter", true, false, 30},
    {"written_again_longer", true, false, 300},
    {"cut_to_nothing_for_a_round_then_written_again", true, true, 30},
    {"replaced_by_another_file", false, false, 300},
};

INSTANTIATE_TEST_SUITE_P(Ways, RewrittenDayFile, ::testing::ValuesIn(rewriteCases),
                         [](const ::testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.name); });

// Today's file with a stop running, cut and written back in place, two
// seconds shorter each time, in pieces over 0.3 s, until a round has read it
// while it grew back (a round comes every second; each try starts at another
// moment after a round). The round that reads it so says so on standard
// error and writes nothing; the status file says "stop" with the running
// stop's close flash, and the stop episodes file keeps that stop, in every
// state the test sees them in, before, during and after each rewrite.
TEST_F(WatchProcess, ADayFileWrittenBackAsARoundReadsItLeavesTheOutputsOfTheRoundBefore)
{
    const Instant start = test::wallNow();
    // Near the file's end: a round that read a part of it would not see it.
    const Instant flash{start.seconds - 20};
    Detector detector(archive, freshSeed());
    detector.history(Instant{start.seconds - 300}, Instant{start.seconds - 1}, flash);
    const QString day = archive + "/" + test::dayFileName(start);
    Watch watch(archive, output, {"--charts", "warnings"});
    const auto first = statusAfter(output, Instant{start.seconds - 1});
    ASSERT_TRUE(first);
    ASSERT_EQ(stopField(*first, "state"), "stop");

    const QString episodesPath = output + "/KEP5XX_live_stop_episodes.csv";
    int looked = 0;
    // Every state of the outputs the test sees: the stop, its close flash, the episode.
    const auto expectStopKept = [&] {
        // The first state that is not, not each after it.
        if (HasFailure())
            return;
        if (const auto status = statusIn(output)) {
            EXPECT_EQ(stopField(*status, "state").toStdString(), "stop")
                << status->value("updated").toString().toStdString();
            EXPECT_EQ(stopField(*status, "last_close_flash").toStdString(), timeText(flash).toStdString());
        }
        QFile episodes(episodesPath);
        if (episodes.open(QIODevice::ReadOnly)) {
            EXPECT_TRUE(episodes.readAll().contains(timeText(flash).toUtf8())) << "the running stop left the file";
            ++looked;
        }
    };
    const QString note = test::dayFileName(start) + " got shorter or was replaced and is still being written";
    const double offsets[] = {0.75, 0.55, 0.35, 0.15, 0.85, 0.65, 0.45, 0.25};
    QFile file(day);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    int tries = 0;
    for (double offset : offsets) {
        if (watch.errors().contains(note) || HasFailure())
            break;
        ++tries;
        // The moment a round wrote the status file, then `offset` of a second later.
        const QString before = statusIn(output).value_or(QJsonObject()).value("updated").toString();
        ASSERT_TRUE(until([&] {
            expectStopKept();
            return statusIn(output).value_or(QJsonObject()).value("updated").toString() != before;
        }));
        QElapsedTimer elapsed;
        elapsed.start();
        ASSERT_TRUE(until([&] {
            expectStopKept();
            return elapsed.elapsed() >= qint64(offset * 1000);
        }));
        for (int line = 0; line < 2; ++line)
            bytes.truncate(bytes.lastIndexOf('\n', bytes.size() - 2) + 1);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        constexpr int pieces = 15;  // one each 20 ms
        for (int piece = 0; piece < pieces; ++piece) {
            const qsizetype from = bytes.size() * piece / pieces;
            ASSERT_EQ(file.write(bytes.mid(from, bytes.size() * (piece + 1) / pieces - from)),
                      bytes.size() * (piece + 1) / pieces - from);
            file.flush();
            QThread::msleep(20);
            expectStopKept();
        }
        file.close();
        elapsed.restart();
        ASSERT_TRUE(until([&] {
            expectStopKept();
            return elapsed.elapsed() >= 1500;
        }));
    }
    EXPECT_TRUE(watch.errors().contains("note: " + note)) << tries << " tries: " << watch.errors().toStdString();
    EXPECT_GT(looked, 100);
    // The round after the held one wrote the file as it is now.
    const auto after = statusAfter(output, test::wallNow());
    ASSERT_TRUE(after);
    EXPECT_EQ(stopField(*after, "state"), "stop");
    const QByteArray lastLine = bytes.mid(bytes.lastIndexOf('\n', bytes.size() - 2) + 1);
    EXPECT_TRUE(lastLine.contains(formatInstant(Instant{start.seconds - 1 - 2 * tries}, "%H:%M:%S").toUtf8()));
    EXPECT_EQ(after->value("last_reading").toString(), timeText(Instant{start.seconds - 1 - 2 * tries}));
    watch.signal(SIGTERM);
    EXPECT_EQ(watch.exitCode(), 0) << watch.errors().toStdString();
    expectWholeOutputs(output);
}

// The archive or the output folder moved away: a note on standard error,
// the watch goes on; moved back, the next round reads and writes again.
struct VanishCase {
    const char* name;
    bool archiveFolder;  // otherwise the output folder
};

void PrintTo(const VanishCase& c, std::ostream* os)
{
    *os << c.name;
}

class VanishingFolder : public WatchProcess, public ::testing::WithParamInterface<VanishCase> {};

TEST_P(VanishingFolder, IsANoteAndTheNextRoundRecovers)
{
    const VanishCase& c = GetParam();
    Detector detector(archive, freshSeed());
    const Instant start = test::wallNow();
    detector.history(Instant{start.seconds - 60}, Instant{start.seconds - 1});
    Watch watch(archive, output);
    ASSERT_TRUE(statusAfter(output, Instant{start.seconds - 1}));

    const QString folder = c.archiveFolder ? archive : output;
    const QString away = dir.filePath("away");
    ASSERT_TRUE(QDir().rename(folder, away));
    ASSERT_TRUE(until([&] { return watch.errors().contains("note: "); })) << watch.errors().toStdString();
    EXPECT_TRUE(watch.errors().contains(folder)) << watch.errors().toStdString();
    ASSERT_TRUE(QDir().rename(away, folder));

    const Instant back = detector.closeFlash();
    const auto after = statusAfter(output, back);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->value("last_reading").toString(), timeText(back));
    EXPECT_EQ(stopField(*after, "last_close_flash"), timeText(back));
    watch.signal(SIGINT);
    EXPECT_EQ(watch.exitCode(), 0) << watch.errors().toStdString();
    expectWholeOutputs(output);
}

const VanishCase vanishCases[] = {
    {"archive_folder", true},
    {"output_folder", false},
};

INSTANTIATE_TEST_SUITE_P(Folders, VanishingFolder, ::testing::ValuesIn(vanishCases),
                         [](const ::testing::TestParamInfo<VanishCase>& info) { return std::string(info.param.name); });


} // namespace
} // namespace kep
