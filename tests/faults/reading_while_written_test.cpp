// SPDX-License-Identifier: GPL-3.0-or-later
// kep-plot's one-off actions, run as child processes while a detector
// appends to its day file in pieces cut at any byte, read the lines whose
// line feed is written and nothing else: no run fails, and every reading
// comes from a whole line, as a reader of whole lines only finds them.

#include "test_support/detector_log.h"
#include "test_support/platform_text.h"

#include "archive/instant.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <random>
#include <string>

namespace {

using kep::Instant;

const Instant dayStart = *kep::instantOf({2014, 3, 5, 0, 0, 0});
constexpr int readingStep = 2;  // seconds

// The reading of line `k` of the day: a flash in slot 1 whose distance tells the line.
kep::test::Reading readingOf(std::int64_t k)
{
    kep::test::Reading reading;
    reading.level = std::to_string(k % 4);
    reading.distance[0] = std::to_string(1000 + k);
    reading.direction[0] = std::to_string(k % 360);
    return reading;
}

// The data lines of `path` that end in a line feed: a reader of whole lines only.
std::int64_t wholeDataLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    const QByteArray whole = bytes.left(bytes.lastIndexOf('\n') + 1);
    return whole.count(",DATA:,");
}

// What one run printed and wrote, and the whole lines of the day file before and after it.
struct Observed {
    int exitCode = -1;
    QStringList out;
    QStringList errors;
    std::int64_t before = 0;  // whole data lines when the run started
    std::int64_t after = 0;   // when it ended
    QString output;           // its output folder
};

struct ActionRow {
    const char* name;
    QStringList arguments;  // besides the archive and the window
    std::function<void(const Observed&)> check;
};

// The flash detail file: a row per line read, each the reading of its line, in order.
void detailRowsAreWholeLines(const Observed& run)
{
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.last().startsWith("Plotting and csv file complete (")) << run.out.last().toStdString();
    QFile file(run.output + "/KEP5XX CSV extracted flashes 05-03-2014.csv");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> rows = file.readAll().split('\n');
    ASSERT_EQ(rows.takeLast(), QByteArray());
    rows.removeFirst();  // the header row
    const auto read = std::int64_t(rows.size());
    EXPECT_GE(read, run.before);
    EXPECT_LE(read, run.after);
    for (std::int64_t k = 0; k < read; ++k) {
        const kep::CalendarTime t = kep::calendarOf(Instant{dayStart.seconds + k * readingStep});
        const QByteArray expected = QStringLiteral("2014.0,3.0,5.0,%1.0,%2.0,%3.0,%4.0,%5.0,0.0,0.0,0.0,0.0,0.0,0.0\r")
                                        .arg(t.hour)
                                        .arg(t.minute)
                                        .arg(t.second)
                                        .arg(1000 + k)
                                        .arg(k % 360)
                                        .toLatin1();
        ASSERT_EQ(rows[qsizetype(k)], expected) << "row " << k + 1 << " of " << read;
    }
}

// The report's day: as many readings as whole lines.
void reportCountsWholeLines(const Observed& run)
{
    ASSERT_EQ(run.exitCode, 0);
    const QStringList day = run.out.filter(QRegularExpression("^2014-03-05 "));
    ASSERT_FALSE(day.isEmpty()) << run.out.join('\n').toStdString();
    const std::int64_t readings = day.first().split(' ', Qt::SkipEmptyParts).value(1).toLongLong();
    EXPECT_GE(readings, run.before);
    EXPECT_LE(readings, run.after);
}

// Its status lines end on its success; tables may follow them.
std::function<void(const Observed&)> succeeds(const QString& success)
{
    return [success](const Observed& run) {
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_FALSE(run.out.filter(QRegularExpression("^" + QRegularExpression::escape(success))).isEmpty())
            << run.out.join('\n').toStdString();
    };
}

// The check: nothing but the bytes being written, at the end of a day no longer written at the child's clock.
void checkFindsOnlyTheLineBeingWritten(const Observed& run)
{
    ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode;
    for (const QString& line : run.out.mid(0, run.out.size() - 1))
        EXPECT_TRUE(line.startsWith("KEP_DATA_050314.CSV: unended-line: 1 (line ")) << line.toStdString();
}

TEST(ReadingWhileWritten, OneOffActionsReadOnlyWholeLines)
{
    const auto seed = std::random_device{}();
    std::cout << "seed " << seed << "\n";
    std::mt19937 random(seed);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("archive"));
    const QString archive = dir.filePath("archive");
    const QString dayFile = archive + "/KEP_DATA_050314.CSV";

    // A morning written, and the rest of the day still to come.
    kep::test::DetectorLog log(archive);
    std::int64_t added = 0;
    for (; added < 40000; ++added)
        log.add(Instant{dayStart.seconds + added * readingStep}, readingOf(added));
    log.write(4000 * 120);

    const QRegularExpression note(
        "^note: KEP_DATA_050314\\.CSV ends in (\\d+) bytes? without a line feed \\(a line being written\\?\\); "
        "(they are|it is) left out$");
    const std::vector<ActionRow> rows = {
        {"flashes", {"flashes", "--csv", "yes"}, detailRowsAreWholeLines},
        {"warnings", {"warnings"}, succeeds("Plotting complete")},
        {"flash map", {"map"}, succeeds("Plotting complete")},
        {"report", {"report"}, reportCountsWholeLines},
        {"safety log", {"safety"}, succeeds("Safety log complete (")},
        {"check", {"check"}, checkFindsOnlyTheLineBeingWritten},
    };
    for (const ActionRow& row : rows) {
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(std::string(row.name) + ", round " + std::to_string(round));
            // Cut a line at a random byte, or now and then end on a whole line.
            log.write(std::uniform_int_distribution<std::size_t>(round == 0 ? 0 : 1, 200)(random));
            Observed run;
            run.output = dir.filePath(QString("out-%1-%2").arg(row.name).arg(round));
            ASSERT_TRUE(QDir().mkpath(run.output));
            QStringList arguments = row.arguments + QStringList{"--archive", archive};
            if (row.arguments.first() != "check")
                arguments += {"--output", run.output, "--start", "2014 03 05 00 00", "--end", "2014 03 05 23 59"};
            run.before = wholeDataLines(dayFile);
            QProcess process;
            process.start(KEP_PLOT_PATH, arguments);
            ASSERT_TRUE(process.waitForStarted());
            // The detector goes on writing while the run reads, in pieces cut at any byte.
            int waits = 0;
            while (!process.waitForFinished(2)) {
                log.write(std::uniform_int_distribution<std::size_t>(1, 400)(random));
                ASSERT_LT(++waits, 150000) << "still running";
            }
            run.after = wholeDataLines(dayFile);
            run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
            run.out = kep::test::printedText(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            run.errors = kep::test::printedText(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
            ASSERT_FALSE(run.out.isEmpty()) << run.errors.join('\n').toStdString();
            // Nothing on standard error but the note of a line being written, shorter than a line.
            for (const QString& line : run.errors) {
                const QRegularExpressionMatch match = note.match(line);
                ASSERT_TRUE(match.hasMatch()) << line.toStdString();
                EXPECT_LT(match.captured(1).toInt(), 200) << line.toStdString();
            }
            row.check(run);
        }
    }
}

} // namespace
