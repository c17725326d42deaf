// SPDX-License-Identifier: GPL-3.0-or-later
// The storm viewer's site record of the window: the warning lines under the
// Stops tab against kep-plot safety's, and "Print log..." against the
// printed log's text, the archive and a write that fails.

#include "viewer_fixture.h"

#include "actions/plot_actions.h"
#include "safety/warning_performance.h"
#include "test_support/child_process.h"
#include "test_support/file_size_limit.h"
#include "test_support/files.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace kep::test {
namespace {

// "2014 03 04 22 20", as kep-plot's --start and --end take a minute.
QString minuteFields(Instant t)
{
    return formatInstant(t, "%Y %m %d %H %M");
}

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST_F(ViewerTest, TheStopsTabTellsTheWarningLinesKepPlotSafetyPrints)
{
    start();
    auto* scores = viewer_->findChild<QLabel*>("warningScores");
    ASSERT_NE(scores, nullptr);
    EXPECT_EQ(scores->accessibleName(), QStringLiteral("Warning performance"));
    const QString out = dir_.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    const struct {
        const char* name;
        TimeRange window;
    } windows[] = {
        {"the night", nightWindow},
        // Level 1 came at 21:00, more than the wait before the window: its lead is from the hour before the stop.
        {"from ten minutes before the stop", {at(2014, 3, 4, 22, 20), nightWindow.to}},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        show(w.window);
        // The tables of the window shown before stay until those of this one are counted.
        ASSERT_TRUE(QTest::qWaitFor([this, &w] { return viewer_->tables().tables()->range == w.window; }, 20000));
        const QStringList shown = scores->text().split(u'\n');

        // The library as kep-plot safety calls it.
        StatusFunction quiet([](const QString&) {});
        const PlotRequest request{archive_, out, w.window.from, w.window.to, {}};
        const ActionResult result = runAction(ActionKind::Safety, request, quiet, {nullptr, TextEncoding::utf8()});
        ASSERT_TRUE(result.safety) << result.reason.toStdString();
        const std::vector<QString> lines = scoreLines(result.safety->performance);
        EXPECT_EQ(shown, QStringList(lines.begin(), lines.end()));

        // kep-plot itself, whose last three lines they are.
        const ChildRun plot = runChild(QStringLiteral(KEP_PLOT),
                                       {"safety", "--archive", archive_, "--output", out, "--start",
                                        minuteFields(w.window.from), "--end", minuteFields(w.window.to)},
                                       dir_.path());
        ASSERT_EQ(plot.exitCode, 0) << plot.errors.toStdString();
        ASSERT_GE(plot.lines.size(), 3);
        EXPECT_EQ(shown, plot.lines.mid(plot.lines.size() - 3));
    }
    EXPECT_TRUE(scores->text().contains(QStringLiteral("Level 1 or more: 1 of 1 stops warned")))
        << scores->text().toStdString();

    // Under the stops' table, and only while its tab is shown.
    QTabWidget* tabs = viewer_->tables().tabs();
    tabs->setCurrentIndex(0);
    auto* stops = viewer_->findChild<QTableView*>("stops");
    ASSERT_TRUE(scores->isVisible());
    EXPECT_GE(scores->mapTo(viewer_, QPoint(0, 0)).y(), stops->mapTo(viewer_, QPoint(0, stops->height())).y());
    tabs->setCurrentIndex(1);
    EXPECT_FALSE(scores->isVisible());
}

TEST_F(ViewerTest, PrintLogWritesTheSafetyLogOfTheWindowOffTheArchive)
{
    start();
    show();
    auto* button = viewer_->findChild<QPushButton*>("printLog");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Print log"));
    EXPECT_TRUE(button->toolTip().contains(QStringLiteral("Ctrl+P")));

    const QString out = dir_.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    QStringList proposed;
    QString answer;
    viewer_->printing().setPathChooser([&](QWidget*, const QString& offered) {
        proposed.append(offered);
        return answer;
    });
    // Cancelled: nothing told, nothing written.
    EXPECT_EQ(viewer_->printLog(), QString());
    EXPECT_EQ(proposed, QStringList{QDir::homePath() + QStringLiteral("/KEP5XX_safety_log_04-03-2014.pdf")});

    answer = out + QStringLiteral("/KEP5XX_safety_log_04-03-2014.pdf");
    EXPECT_EQ(viewer_->printLog(), QStringLiteral("Printed the safety log to ") + answer);
    const ChildRun text = runChild(QStringLiteral("pdftotext"), {"-layout", answer, "-"}, dir_.path());
    ASSERT_EQ(text.exitCode, 0) << text.errors.toStdString();
    const QString printed = text.lines.join(u'\n');
    const SafetyLog& log = viewer_->tables().tables()->record.log;
    ASSERT_EQ(log.episodes.size(), 1u);
    for (const QString& expected :
         {QStringLiteral("Lightning safety log"), QStringLiteral("Stop episodes"), archive_,
          formatInstant(log.episodes[0].start, "%Y-%m-%d %H:%M:%S"), QStringLiteral("Checked by"),
          QStringLiteral("Signature")})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n" << printed.toStdString();
    // Ctrl+P asks again, in the folder printed to last.
    answer.clear();
    key(viewer_, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(proposed.size(), 3);
    EXPECT_EQ(proposed.last(), out + QStringLiteral("/KEP5XX_safety_log_04-03-2014.pdf"));

    // A day file of the archive is refused as Save view refuses it, the archive untouched.
    const QString day = archive_ + QStringLiteral("/KEP_DATA_050314.CSV");
    const QByteArray dayBytes = fileBytes(day);
    answer = day;
    const QString refused = viewer_->printLog();
    EXPECT_EQ(refused, viewer_->saveView({SavedView::Warnings, day, ChartFormat::Png}));
    EXPECT_TRUE(refused.startsWith(u'"' + day + QStringLiteral("\" "))) << refused.toStdString();
    EXPECT_EQ(fileBytes(day), dayBytes);
}

TEST_F(ViewerTest, PrintLogThatFailsLeavesNoFileBehind)
{
    start();
    show();
    const QString folder = dir_.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/KEP5XX_safety_log_04-03-2014.pdf");
    viewer_->printing().setPathChooser([&path](QWidget*, const QString&) { return path; });
    const QFileDevice::Permissions writable = QFile::permissions(folder);
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Root is denied nothing by a folder's mode: there the disk takes a few bytes only.
    QFile probe(folder + QStringLiteral("/probe"));
    const bool denied = !probe.open(QIODevice::WriteOnly);
    probe.remove();
    QString told;
    if (denied) {
        told = viewer_->printLog();
    } else {
        ASSERT_TRUE(QFile::setPermissions(folder, writable));
        ASSERT_TRUE(FileSizeLimit::available());
        FileSizeLimit limit(64);
        told = viewer_->printLog();
    }
    QFile::setPermissions(folder, writable);
    EXPECT_TRUE(told.contains(path) && told.contains(QStringLiteral("the safety log PDF"))) << told.toStdString();
    EXPECT_FALSE(told.startsWith(QStringLiteral("Printed")));
    EXPECT_EQ(folderEntries(folder), QStringList{});
}

} // namespace
} // namespace kep::test
