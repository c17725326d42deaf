// SPDX-License-Identifier: GPL-3.0-or-later
// kep-plot safety with the approach alarms and the printed log, as a whole
// process on generated archives: the warnings' lines after the tables, the
// alarms file, and the PDF read back with poppler: A4 pages whose text holds
// every row of the files.

#include "test_support/child_process.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kep::test::ChildRun;
using kep::test::runChild;

// The rows of a CSV file kep-plot wrote, split into cells, after its header.
std::vector<QStringList> csvRows(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<QStringList> rows;
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i)
        rows.push_back(lines[i].split(u','));
    return rows;
}

// pdftotext's text of the PDF, its lines laid out as on the page.
QString pdfText(const QString& pdf, const QString& folder)
{
    const ChildRun run = runChild(QStringLiteral("pdftotext"), {"-layout", pdf, "-"}, folder);
    EXPECT_TRUE(run.finished && run.exitCode == 0) << run.errors.toStdString();
    return run.lines.join(u'\n');
}

QString pdfInfo(const QString& pdf, const QString& folder)
{
    const ChildRun run = runChild(QStringLiteral("pdfinfo"), {pdf}, folder);
    EXPECT_TRUE(run.finished && run.exitCode == 0) << run.errors.toStdString();
    return run.lines.join(u'\n');
}

class SafetyLogPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath("out");
    }

    ChildRun safety(const QString& archive, const char* start, const char* end)
    {
        return runChild(KEP_PLOT_PATH,
                        {"safety", "--archive", archive, "--output", dir.filePath("out"), "--start", start, "--end", end,
                         "--pdf"},
                        dir.path());
    }

    QTemporaryDir dir;
};

TEST_F(SafetyLogPdf, EveryRowOfAMonthOnA4)
{
    // Forty days of storms, as a detector with 30 % range and 15 degree bearing errors logs them every 5 s.
    const ChildRun made = runChild(KEP_ARCHIVE_GEN_PATH,
                                   {"--out", dir.filePath("archive"), "--start", "2023-01-01", "--days", "40", "--seed",
                                    "7", "--cadence", "5", "--range-noise", "0.3", "--bearing-noise", "15"},
                                   dir.path());
    ASSERT_TRUE(made.finished && made.exitCode == 0) << made.errors.toStdString();
    const ChildRun run = safety(dir.filePath("archive"), "2023 01 02 00 00", "2023 02 09 00 00");
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    const auto episodes = csvRows(dir.filePath("out/KEP5XX_stop_episodes_02-01-2023.csv"));
    const auto periods = csvRows(dir.filePath("out/KEP5XX_warning_periods_02-01-2023.csv"));
    const auto alarms = csvRows(dir.filePath("out/KEP5XX_approach_alarms_02-01-2023.csv"));
    ASSERT_GE(episodes.size(), 10u);
    ASSERT_GE(alarms.size(), 10u);
    ASSERT_FALSE(periods.empty());

    // The warnings' three lines close the output, the approach alarm's counting the file's alarms.
    ASSERT_GE(run.lines.size(), 3);
    const QStringList last = run.lines.mid(run.lines.size() - 3);
    const QRegularExpression line(QStringLiteral(
        R"(^(Approach alarm|Level 1 or more|Level 2 or more): (\d+) of (\d+) stops warned at least 5 min ahead \(POD )"
        R"((\d\.\d\d|-)\), (\d+) of (\d+) alarms false \(FAR (\d\.\d\d|-)\), median lead (\d+:\d\d:\d\d|-)$)"));
    for (const QString& text : last)
        EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
    const QRegularExpressionMatch approach = line.match(last[0]);
    ASSERT_TRUE(approach.hasMatch());
    EXPECT_EQ(approach.captured(1), "Approach alarm");
    qsizetype settled = 0, falseAlarms = 0;
    for (const QStringList& alarm : alarms) {
        ASSERT_EQ(alarm.size(), 9);
        falseAlarms += alarm[7].isEmpty() && alarm[6] < QStringLiteral("2023-02-08 23:30:00") ? 1 : 0;
        settled += alarm[7].isEmpty() && alarm[6] >= QStringLiteral("2023-02-08 23:30:00") ? 0 : 1;
        if (!alarm[7].isEmpty()) {
            EXPECT_EQ(episodes[std::size_t(alarm[7].toInt() - 1)].size(), 16);
        }
    }
    EXPECT_EQ(approach.captured(5).toInt(), falseAlarms);
    EXPECT_EQ(approach.captured(6).toInt(), settled);

    const QString pdf = dir.filePath("out/KEP5XX_safety_log_02-01-2023.pdf");
    const QString info = pdfInfo(pdf, dir.path());
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size: +595 x 842 pts \\(A4\\)")))) << info.toStdString();
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages: +(\\d+)")).match(info);
    ASSERT_TRUE(pages.hasMatch());
    const int pageCount = pages.captured(1).toInt();
    EXPECT_GE(pageCount, 2);

    const QString text = pdfText(pdf, dir.path());
    for (const QString& expected :
         {QStringLiteral("Lightning safety log"), QStringLiteral("2023-01-02 00:00:00 to 2023-02-09 00:00:00"),
          dir.filePath("archive"), QStringLiteral("18.52 km"), QStringLiteral("30 min after the last flash within R"),
          QStringLiteral("no reading for more than 5 min"), QStringLiteral("in 15 min or less"),
          QStringLiteral("Checked by"), QStringLiteral("Signature"), QStringLiteral("Page 1 of %1").arg(pageCount),
          QStringLiteral("Page %1 of %1").arg(pageCount)})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    // Every row of the three files, by the times that begin it.
    for (const QStringList& e : episodes)
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b%1 +%2 ").arg(e[0], e[1])))) << e[1].toStdString();
    for (const QStringList& p : periods)
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b%1 +%2 ").arg(p[0], p[1])))) << p[1].toStdString();
    for (const QStringList& a : alarms) {
        SCOPED_TRACE(a.join(u',').toStdString());
        const QString warned = a[7].isEmpty() ? QStringLiteral("(false|unsettled)") : QStringLiteral("episode ") + a[7];
        EXPECT_TRUE(text.contains(QRegularExpression(
            QStringLiteral("\\b%1 +%2 +%3° %4 +%5 km +%6 km/h .* %7 ").arg(a[0], a[1], a[2], a[3], a[4], a[5], warned))));
    }
    // The performance figures as the lines give them.
    for (const QString& figures : last) {
        const QRegularExpressionMatch m = line.match(figures);
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("%1 +%2 +%3 +%4 +%5 +%6 +%7 +%8")
                                                         .arg(m.captured(1), m.captured(3), m.captured(2),
                                                              QRegularExpression::escape(m.captured(4)), m.captured(6),
                                                              m.captured(5), QRegularExpression::escape(m.captured(7)),
                                                              m.captured(8)))))
            << figures.toStdString();
    }
}

TEST_F(SafetyLogPdf, AWindowEndingInsideAStop)
{
    // The README's window from 07:00 to 21:00 on 4 March: the second stop is still open at its end.
    const ChildRun run = safety(QStringLiteral(KEP_SAMPLE_ARCHIVE), "2014 03 04 07 00", "2014 03 04 21 00");
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QString text = pdfText(dir.filePath("out/KEP5XX_safety_log_04-03-2014.pdf"), dir.path());
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("2 +2014-03-04 19:39:20 +20:58:20 +open "))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("No data gap in the window")));
    // Not a page more than it needs.
    EXPECT_TRUE(pdfInfo(dir.filePath("out/KEP5XX_safety_log_04-03-2014.pdf"), dir.path()).contains(
        QRegularExpression(QStringLiteral("Pages: +1\\b"))));
}

TEST_F(SafetyLogPdf, NoFileWhenTheFolderIsMissing)
{
    const ChildRun run = runChild(KEP_PLOT_PATH,
                                  {"safety", "--archive", KEP_SAMPLE_ARCHIVE, "--output", dir.filePath("missing"),
                                   "--start", "2014 03 04 00 00", "--end", "2014 03 05 00 00", "--pdf"},
                                  dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.lastLine(), "Plot save denied. Check folder permissions");
    EXPECT_FALSE(QDir(dir.filePath("missing")).exists());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

} // namespace
