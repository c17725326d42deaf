// SPDX-License-Identifier: GPL-3.0-or-later
// The way from the main window to the chart explorer: a double-click on a
// status line, or its accessible action, after a success and only then.

#include "window_fixture.h"

#include "explorer/chart_explorer.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

namespace {

using kep::ChartExplorer;

class ExploreTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        startFilledIn();
    }

    QList<ChartExplorer*> explorers() const { return window_->findChildren<ChartExplorer*>(); }

    void doubleClick(const char* status)
    {
        QTest::mouseDClick(widget<QLabel>(status), Qt::LeftButton);
    }

    // The actions assistive tools are offered on the line; runs `run` if given.
    QStringList accessibleActions(const char* status, const QString& run = {})
    {
        QAccessibleInterface* line = QAccessible::queryAccessibleInterface(widget<QLabel>(status));
        EXPECT_NE(line, nullptr);
        if (!line || !line->actionInterface())
            return {};
        if (!run.isEmpty())
            line->actionInterface()->doAction(run);
        return line->actionInterface()->actionNames();
    }
};

const QString hint = QStringLiteral("Double-click to explore the chart");
const QString press = QAccessibleActionInterface::pressAction();

struct Side {
    const char* button;
    const char* status;
    const char* chart;
};
const Side sides[] = {
    {"plotW", "Wstatus", "KEP5XX_warning_flags_05-03-2014.png"},
    {"plotF", "Fstatus", "KEP5XX_csv_flashes_with_time_05-03-2014.png"},
};

TEST_F(ExploreTest, ADoubleClickOpensTheExplorerOnlyAfterASuccess)
{
    for (const Side& side : sides) {
        // Before any run, after a refusal, after a failure: nothing to explore.
        doubleClick(side.status);
        type("Olocval", QString());
        click(side.button);
        doubleClick(side.status);
        EXPECT_TRUE(widget<QLabel>(side.status)->toolTip().isEmpty()) << side.button;
        type("Olocval", inWorkDir(QStringLiteral("out")));
        type("Ilocval", inWorkDir(QStringLiteral("no such folder")));
        click(side.button);
        doubleClick(side.status);
        EXPECT_NE(widget<QLabel>(side.status)->toolTip(), hint) << side.button;
        EXPECT_TRUE(explorers().isEmpty()) << side.button;

        type("Ilocval", archive_);
        click(side.button);
        EXPECT_EQ(widget<QLabel>(side.status)->toolTip(), hint) << side.button;
        doubleClick(side.status);
        ASSERT_EQ(explorers().size(), 1) << side.button;
        ChartExplorer* explorer = explorers().first();
        EXPECT_TRUE(explorer->isVisible()) << side.button;
        EXPECT_EQ(explorer->windowTitle(), QLatin1String(side.chart)) << side.button;
        EXPECT_EQ(explorer->canvas().visibleTime(),
                  (kep::TimeRange{*kep::instantOf({2014, 3, 5, 10, 0, 0}), *kep::instantOf({2014, 3, 5, 12, 0, 0})}))
            << side.button;
        // The status line takes no focus for all that.
        EXPECT_EQ(widget<QLabel>(side.status)->focusPolicy(), Qt::NoFocus) << side.button;

        // Several at once.
        doubleClick(side.status);
        EXPECT_EQ(explorers().size(), 2) << side.button;
        for (ChartExplorer* open : explorers())
            delete open;
    }
}

TEST_F(ExploreTest, TheAccessiblePressActionDoesTheSame)
{
    for (const Side& side : sides) {
        type("Olocval", QString());
        click(side.button);
        EXPECT_EQ(accessibleActions(side.status, press), QStringList()) << side.button;
        EXPECT_TRUE(explorers().isEmpty()) << side.button;

        type("Olocval", inWorkDir(QStringLiteral("out")));
        click(side.button);
        EXPECT_EQ(accessibleActions(side.status), QStringList{press}) << side.button;
        QAccessibleInterface* line = QAccessible::queryAccessibleInterface(widget<QLabel>(side.status));
        // Still read as the label it is.
        EXPECT_EQ(line->role(), QAccessible::StaticText);
        EXPECT_EQ(line->text(QAccessible::Name), widget<QLabel>(side.status)->text());
        accessibleActions(side.status, press);
        ASSERT_EQ(explorers().size(), 1) << side.button;
        EXPECT_EQ(explorers().first()->windowTitle(), QLatin1String(side.chart)) << side.button;
        delete explorers().first();
    }
}

TEST_F(ExploreTest, ExplorersCloseWithTheWindowAndLetGoOfTheirReadings)
{
    click("plotW");
    doubleClick("Wstatus");
    doubleClick("Wstatus");
    const QList<ChartExplorer*> open = explorers();
    ASSERT_EQ(open.size(), 2);
    const std::weak_ptr<const kep::ArchiveSeries> readings = open.first()->canvas().drawn().series;

    // A new run lets go of the last success's readings; the explorers still hold them.
    click("plotF");
    type("Olocval", QString());
    click("plotW");
    EXPECT_FALSE(readings.expired());
    open.first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(readings.expired());

    sendCloseRequest();
    EXPECT_FALSE(window_->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(explorers().isEmpty());
    EXPECT_TRUE(readings.expired());
}

TEST_F(ExploreTest, StormReportWritesTheReportOfTheChartsWindowBesideTheChart)
{
    click("plotF");
    doubleClick("Fstatus");
    ASSERT_EQ(explorers().size(), 1);
    ChartExplorer* explorer = explorers().first();
    const QString flashStatus = widget<QLabel>("Fstatus")->text();
    // The form moves on; the report keeps to the folders and the window the chart shows.
    type("Ilocval", inWorkDir(QStringLiteral("no such folder")));
    type("st_hhval", QStringLiteral("11"));

    auto* report = explorer->findChild<QPushButton*>("stormReport");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->text(), QStringLiteral("Storm report..."));
    QTest::mouseClick(report, Qt::LeftButton);

    const QString path = inWorkDir(QStringLiteral("out/KEP5XX_storm_report_05-03-2014.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QList<QByteArray> rows = file.readAll().split('\n');
    ASSERT_GE(rows.size(), 2);
    const QString totalRow = QString::fromLatin1(rows[rows.size() - 2]).trimmed();
    // 10:15:30, 10:30:00, 11:00:00 and 11:59:59 lie in the chart's window.
    EXPECT_TRUE(totalRow.startsWith(QStringLiteral("total,4,"))) << totalRow.toStdString();

    const QLabel* message = explorer->findChild<QLabel*>("message");
    EXPECT_EQ(message->text(), QStringLiteral("Report complete (1 days)\n") + path);
    const auto* table = explorer->findChild<QTableWidget*>("reportTotal");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isVisible());
    QStringList shown;
    for (int c = 0; c < table->columnCount(); ++c)
        shown.append(table->item(0, c)->text());
    EXPECT_EQ(shown.join(u','), totalRow);
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("readings"));
    // The main window's status lines are the actions' own.
    EXPECT_EQ(widget<QLabel>("Fstatus")->text(), flashStatus);
}

TEST_F(ExploreTest, StormReportRefusedShowsTheActionsMessageAndNoTotal)
{
    click("plotW");
    doubleClick("Wstatus");
    ASSERT_EQ(explorers().size(), 1);
    ChartExplorer* explorer = explorers().first();
    for (const QString& name : QDir(archive_).entryList(QDir::Files))
        ASSERT_TRUE(QFile::remove(archive_ + u'/' + name));

    QTest::mouseClick(explorer->findChild<QPushButton*>("stormReport"), Qt::LeftButton);
    EXPECT_EQ(explorer->findChild<QLabel*>("message")->text(), QStringLiteral("No KEP data CSV files in this folder"));
    EXPECT_FALSE(explorer->findChild<QTableWidget*>("reportTotal")->isVisible());
    EXPECT_TRUE(QDir(inWorkDir(QStringLiteral("out"))).entryList({QStringLiteral("*storm_report*")}).isEmpty());
}

} // namespace
