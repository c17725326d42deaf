// SPDX-License-Identifier: GPL-3.0-or-later
// A live view following a folder that a detector writes, on a clock the test
// turns: at every look its readings are those the record reader reads from
// the complete lines of the same files, across midnight, with lines cut
// anywhere and a day file written again; a close flash shows at the next look
// and the all-clear W minutes later; a day file that is written anew while a
// look reads it holds that look's present, once.

#include "live/live_follow.h"

#include "archive/record_reader.h"
#include "archive/selection.h"
#include "test_support/detector_log.h"
#include "test_support/files.h"
#include "test_support/series.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

namespace kep {
namespace {

constexpr Instant noEnd{std::numeric_limits<std::int64_t>::max()};

// Every reading of a series of both sets, one a second, with its level, in time order.
std::vector<std::pair<std::int64_t, int>> readingsOfRuns(const ArchiveSeries& both)
{
    std::vector<std::pair<std::int64_t, int>> readings;
    for (const LevelRun& run : both.levelRuns)
        for (std::uint32_t k = 0; k < run.count; ++k)
            readings.emplace_back(run.first.seconds + std::int64_t(k) * run.step, run.level);
    return readings;
}

void expectSame(const LiveSeries& live, const ArchiveSeries& warnings, const ArchiveSeries& both)
{
    EXPECT_EQ(live.warnings.datelist, warnings.datelist);
    EXPECT_EQ(live.warnings.warning_indi, warnings.warning_indi);
    EXPECT_EQ(live.warnings.warning_flag, warnings.warning_flag);
    EXPECT_EQ(live.warnings.readingCount, warnings.readingCount);
    EXPECT_EQ(live.both.datelist, both.datelist);
    EXPECT_EQ(live.both.distance, both.distance);
    EXPECT_EQ(live.both.direction, both.direction);
    EXPECT_EQ(live.both.distance2, both.distance2);
    EXPECT_EQ(live.both.readingCount, both.readingCount);
    EXPECT_EQ(live.both.largestDistance, both.largestDistance);
    EXPECT_EQ(readingsOfRuns(live.both), readingsOfRuns(both));
}

// The readings the record reader reads for the window from the folder `mirror`.
std::pair<ArchiveSeries, ArchiveSeries> readFolder(const QString& mirror, Instant from, Instant to)
{
    const QStringList files = selectFiles(scanCandidates(mirror + "/"), from, to);
    return {readArchive(mirror + "/", files, TextEncoding::utf8(), ColumnSet::Warnings, from, to),
            readArchive(mirror + "/", files, TextEncoding::utf8(), ColumnSet::Both, from, to)};
}

// Writes into `mirror` the complete lines of each day file of `folder`
// whose header is written: a live view waits for it.
void mirrorCompleteLines(const QString& folder, const QString& mirror)
{
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QByteArray complete = bytes.left(bytes.lastIndexOf('\n') + 1);
        if (complete.contains(",Flash1 Distance,"))
            test::writeFile(mirror + "/" + name, complete);
    }
}

TEST(LiveFollow, ReadsWhatTheRecordReaderReadsAtEveryLook)
{
    // A reading every 20 s from 22:30 on the 4th to 01:30 on the 5th, levels
    // and flashes at random, added 1 to 5 at a time and written in pieces of 1
    // to 600 bytes, looked at after each piece, a trailing window of an hour.
    // At 01:00 the day file of the 5th is written again from its start
    // without its last two lines, as a copy of an older one over it would.
    QTemporaryDir folder;
    QTemporaryDir mirror;
    test::DetectorLog detector(folder.path());
    std::mt19937 random(11);
    const Instant last = test::at(2014, 3, 5, 1, 30);
    const Instant rewriteAt = test::at(2014, 3, 5, 1, 0);
    const SafetyRule rule{.waitMinutes = 10};
    LiveFollow follow(folder.path() + "/", TextEncoding::utf8(), rule);
    int looks = 0;
    const auto lookAt = [&](Instant now) {
        const Instant t_start{now.seconds - 3600};
        const LiveUpdate update = follow.update(t_start, now);
        ASSERT_TRUE(update.notes.isEmpty()) << update.notes.join(" | ").toStdString();
        ++looks;
        mirrorCompleteLines(folder.path(), mirror.path());
        SCOPED_TRACE(formatInstant(now, "look at %Y-%m-%d %H:%M:%S").toStdString());
        // What a chart of the window shows, and everything kept: the window and the W minutes before it.
        const auto [warnings, both] = readFolder(mirror.path(), t_start, now);
        expectSame(follow.readings(t_start, now), warnings, both);
        const auto [keptWarnings, keptBoth] = readFolder(mirror.path(), readingStart(t_start, rule), noEnd);
        expectSame(follow.readings(Instant{std::numeric_limits<std::int64_t>::min()}, noEnd), keptWarnings, keptBoth);
    };
    bool rewritten = false;
    for (Instant at = test::at(2014, 3, 4, 22, 30); at <= last && !HasFailure();) {
        for (auto added = random() % 5 + 1; added > 0 && at <= last; --added, at.seconds += 20) {
            test::Reading fields{.level = std::to_string(random() % 4),
                                 .flag = std::to_string(random() % 9 == 0 ? 2 : 0)};
            if (random() % 7 == 0)
                fields.distance = {std::to_string(random() % 6000 + 1), "0", std::to_string(random() % 3 * 700), "0"};
            fields.direction = {std::to_string(random() % 360), "0", "45", "0"};
            detector.add(at, fields);
        }
        while (detector.pendingBytes() > 0 && !HasFailure()) {
            detector.write(random() % 600 + 1);
            lookAt(Instant{at.seconds - 15});
        }
        if (!rewritten && at >= rewriteAt) {
            QFile file(folder.filePath(test::dayFileName(at)));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            for (int line = 0; line < 2; ++line)
                bytes.truncate(bytes.lastIndexOf('\n', bytes.size() - 2) + 1);
            ASSERT_TRUE(file.resize(0));
            ASSERT_EQ(file.write(bytes), bytes.size());
            file.close();
            rewritten = true;
            lookAt(Instant{at.seconds - 15});
        }
    }
    EXPECT_TRUE(rewritten);
    EXPECT_GT(looks, 200);
}

TEST(LiveFollow, ACloseFlashShowsAtTheNextLookAndTheAllClearWMinutesLater)
{
    // A reading every 20 s; a close flash at 14:05:12. Looks 5 s after each reading.
    QTemporaryDir folder;
    test::DetectorLog detector(folder.path());
    LiveFollow follow(folder.path() + "/", TextEncoding::utf8(), SafetyRule{});
    const auto lookAt = [&](Instant at) {
        detector.writeAll();
        const Instant now{at.seconds + 5};
        return follow.update(Instant{now.seconds - 24 * 3600}, now).present;
    };
    Instant at = test::at(2014, 3, 5, 14, 0);
    for (; at < test::at(2014, 3, 5, 14, 5, 12); at.seconds += 20) {
        detector.add(at, {.level = "1"});
        EXPECT_EQ(lookAt(at).state, StopState::Clear);
    }
    detector.add(test::at(2014, 3, 5, 14, 5, 12), {.level = "2", .distance = {"1230", "0", "0", "0"},
                                                   .direction = {"225", "0", "0", "0"}});
    const PresentState stop = lookAt(test::at(2014, 3, 5, 14, 5, 12));
    EXPECT_EQ(stop.state, StopState::Stop);
    EXPECT_EQ(stop.since, test::at(2014, 3, 5, 14, 5, 12));
    EXPECT_EQ(stop.episode->lastKm, 12.3);
    EXPECT_EQ(stop.episode->lastDirection, 225);
    EXPECT_EQ(stop.allClear, test::at(2014, 3, 5, 14, 35, 12));
    for (; at <= test::at(2014, 3, 5, 14, 35, 12); at.seconds += 20) {
        detector.add(at, {.level = "2"});
        EXPECT_EQ(lookAt(at).state, StopState::Stop) << formatInstant(at, "%H:%M:%S").toStdString();
    }
    detector.add(at, {.level = "1"});
    const PresentState clear = lookAt(at);
    EXPECT_EQ(clear.state, StopState::Clear) << formatInstant(at, "%H:%M:%S").toStdString();
    EXPECT_EQ(clear.since, test::at(2014, 3, 5, 14, 35, 12));
}

// A day file written anew while the detector's readings stand: how it is
// written, and what has been written of it when a look reads it.
struct RewriteCase {
    const char* name;
    bool renamed;          // a file renamed over it; otherwise cut to nothing and written in place
    int readingsAtLook;    // of the new file's, when the look's first read comes: -1 whole
    bool writtenAnewNext;  // at the next look it is cut and written again, growing as that look reads it
    bool held;             // the look holds the present before it
    bool nextHeld;
};

// The title, the header and a reading every 20 s from 13:00 to `last`, a
// close flash (5 km) at 14:00, on 5 March 2014.
std::string dayText(Instant last, int readings = -1)
{
    std::string text = "KEP-5XX log\r\n" + test::headerLine();
    int count = 0;
    for (Instant t = test::at(2014, 3, 5, 13, 0); t <= last && count != readings; t.seconds += 20, ++count) {
        test::Reading fields{formatInstant(t, "%d/%m/%y").toStdString(), formatInstant(t, "%H:%M:%S").toStdString(), "1"};
        if (t == test::at(2014, 3, 5, 14, 0))
            fields.distance[0] = "500";
        text += test::dataLine(fields);
    }
    return text;
}

TEST(LiveFollow, AFileWrittenAnewWhileALookReadsItHoldsThatLooksPresentOnce)
{
    const RewriteCase cases[] = {
        {"cut and written back in place as the look reads it", false, 50, false, true, false},
        {"cut to nothing as the look reads it", false, 0, false, true, false},
        {"cut and written back whole before the look", false, -1, false, false, false},
        {"replaced by a file still being copied", true, 50, false, true, false},
        {"replaced by a whole file", true, -1, false, false, false},
        {"written anew at two looks in a row: the second is not held", false, 50, true, true, false},
    };
    for (const RewriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString day = folder.filePath(test::dayFileName(test::at(2014, 3, 5, 0, 0)));
        test::writeFile(day, QByteArray::fromStdString(dayText(test::at(2014, 3, 5, 14, 10))));
        LiveFollow follow(folder.path() + "/", TextEncoding::utf8(), SafetyRule{});
        const Instant t_start = test::at(2014, 3, 5, 12, 0);
        const LiveUpdate first = follow.update(t_start, test::at(2014, 3, 5, 14, 10, 5));
        ASSERT_EQ(first.present.state, StopState::Stop);

        // Two lines shorter; the part a look's first read finds, the rest while it settles.
        const std::string anew = dayText(test::at(2014, 3, 5, 14, 9, 20));
        const std::string part = c.readingsAtLook < 0 ? anew : dayText(test::at(2014, 3, 5, 14, 9, 20), c.readingsAtLook);
        const auto writeAnew = [&] {
            const QString target = c.renamed ? folder.filePath("copy.tmp") : day;
            test::writeFile(target, QByteArray::fromStdString(part));
            if (c.renamed) {
                std::error_code error;
                std::filesystem::rename(target.toStdWString(), day.toStdWString(), error);
                ASSERT_FALSE(error) << error.message();
            }
        };
        int settles = 0;
        const auto settle = [&] {
            ++settles;
            test::appendFile(day, QByteArray::fromStdString(anew.substr(part.size())));
        };
        writeAnew();
        const LiveUpdate look = follow.update(t_start, test::at(2014, 3, 5, 14, 10, 25), settle);
        EXPECT_EQ(settles, 1);
        EXPECT_EQ(look.held, c.held);
        EXPECT_EQ(look.changed, !c.held);
        EXPECT_EQ(look.present.state, StopState::Stop);
        EXPECT_EQ(look.present.updated, c.held ? first.present.updated : test::at(2014, 3, 5, 14, 10, 25));
        EXPECT_EQ(look.notes.filter("is still being written").size(), c.held ? 1 : 0) << look.notes.join(" | ").toStdString();

        if (c.writtenAnewNext)
            writeAnew();
        settles = 0;
        const LiveUpdate next = follow.update(t_start, test::at(2014, 3, 5, 14, 10, 45), settle);
        EXPECT_EQ(settles, c.writtenAnewNext ? 1 : 0);
        EXPECT_EQ(next.held, c.nextHeld);
        // What the held look read shows now.
        EXPECT_EQ(next.changed, c.held || c.writtenAnewNext);
        EXPECT_EQ(next.present.state, StopState::Stop);
        EXPECT_EQ(next.present.updated, test::at(2014, 3, 5, 14, 10, 45));
        ASSERT_TRUE(next.present.episode);
        EXPECT_EQ(next.present.episode->lastCloseFlash, test::at(2014, 3, 5, 14, 0));
        EXPECT_EQ(next.present.lastReading, test::at(2014, 3, 5, 14, 9, 20));
        const auto [warnings, both] = readFolder(folder.path(), readingStart(t_start, SafetyRule{}), noEnd);
        expectSame(follow.readings(Instant{std::numeric_limits<std::int64_t>::min()}, noEnd), warnings, both);
    }
}

} // namespace
} // namespace kep
