// SPDX-License-Identifier: GPL-3.0-or-later
// The way from the main window to the storm viewer: a double-click on a
// status line, or its accessible action, after a success and only then.

#include "window_fixture.h"

#include "viewer/storm_viewer.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPushButton>
#include <QTest>

namespace {

using kep::ChartKind;
using kep::StormViewer;

class ViewerHandOffTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        startFilledIn();
    }

    QList<StormViewer*> viewers() const { return window_->findChildren<StormViewer*>(); }

    void doubleClick(const char* status) { QTest::mouseDClick(widget<QLabel>(status), Qt::LeftButton); }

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

    // Waits until the viewer has read the archive again with every column and counted its tables.
    static bool readAgain(StormViewer& viewer)
    {
        return QTest::qWaitFor([&viewer] { return !viewer.reading() && viewer.tables().tables().has_value(); }, 20000);
    }
};

const QString hint = QStringLiteral("Double-click to open the chart in the storm viewer");
const QString press = QAccessibleActionInterface::pressAction();
const kep::TimeRange actionWindow{*kep::instantOf({2014, 3, 5, 10, 0, 0}), *kep::instantOf({2014, 3, 5, 12, 0, 0})};

struct Side {
    const char* button;
    const char* status;
    const char* chart;
    ChartKind kind;
};
const Side sides[] = {
    {"plotW", "Wstatus", "KEP5XX_warning_flags_05-03-2014.png", ChartKind::Warnings},
    {"plotF", "Fstatus", "KEP5XX_csv_flashes_with_time_05-03-2014.png", ChartKind::Flashes},
};

TEST_F(ViewerHandOffTest, ADoubleClickOpensTheViewerOnTheActionsReadingsOnlyAfterASuccess)
{
    for (const Side& side : sides) {
        // Before any run, after a refusal, after a failure: nothing to open.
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
        EXPECT_TRUE(viewers().isEmpty()) << side.button;

        type("Ilocval", archive_);
        click(side.button);
        EXPECT_EQ(widget<QLabel>(side.status)->toolTip(), hint) << side.button;
        doubleClick(side.status);
        ASSERT_EQ(viewers().size(), 1) << side.button;
        StormViewer& viewer = *viewers().first();
        EXPECT_TRUE(viewer.isVisible()) << side.button;
        EXPECT_EQ(viewer.windowTitle(), QLatin1String(side.chart)) << side.button;
        EXPECT_EQ(viewer.range().window(), actionWindow) << side.button;
        // At once the action's own chart, from the action's readings.
        EXPECT_TRUE(viewer.view(side.kind).hasChart()) << side.button;
        ASSERT_NE(viewer.readings(), nullptr) << side.button;
        EXPECT_EQ(viewer.readings()->distance.empty(), side.kind == ChartKind::Warnings) << side.button;
        EXPECT_EQ(viewer.readings()->warning_indi.empty(), side.kind == ChartKind::Flashes) << side.button;
        ASSERT_NE(viewer.findChild<QPushButton*>("saveView"), nullptr);
        EXPECT_EQ(viewer.findChild<QPushButton*>("saveView")->text().remove(u'&'), QStringLiteral("Save view..."));

        // Then the archive read again over the same window with every column: every view and the tables.
        ASSERT_TRUE(readAgain(viewer)) << side.button << ": " << viewer.message().toStdString();
        for (const ChartKind kind : {ChartKind::Warnings, ChartKind::Flashes, ChartKind::FlashMap})
            EXPECT_TRUE(viewer.view(kind).hasChart()) << side.button;
        EXPECT_EQ(viewer.windowTitle(), QLatin1String(side.chart)) << side.button;
        EXPECT_EQ(viewer.range().window(), actionWindow) << side.button;
        // 10:15:30, 10:30:00, 11:00:00 and 11:59:59 lie in the window: the Days tab's total row says so.
        EXPECT_EQ(viewer.tables().days().csvText().split(u'\n').value(2).section(u',', 0, 1), QStringLiteral("total,4"))
            << side.button;
        // The status line takes no focus for all that.
        EXPECT_EQ(widget<QLabel>(side.status)->focusPolicy(), Qt::NoFocus) << side.button;

        // Several at once.
        doubleClick(side.status);
        EXPECT_EQ(viewers().size(), 2) << side.button;
        for (StormViewer* open : viewers())
            delete open;
    }
}

TEST_F(ViewerHandOffTest, TheAccessiblePressActionDoesTheSame)
{
    for (const Side& side : sides) {
        type("Olocval", QString());
        click(side.button);
        EXPECT_EQ(accessibleActions(side.status, press), QStringList()) << side.button;
        EXPECT_TRUE(viewers().isEmpty()) << side.button;

        type("Olocval", inWorkDir(QStringLiteral("out")));
        click(side.button);
        EXPECT_EQ(accessibleActions(side.status), QStringList{press}) << side.button;
        QAccessibleInterface* line = QAccessible::queryAccessibleInterface(widget<QLabel>(side.status));
        // Still read as the label it is.
        EXPECT_EQ(line->role(), QAccessible::StaticText);
        EXPECT_EQ(line->text(QAccessible::Name), widget<QLabel>(side.status)->text());
        accessibleActions(side.status, press);
        ASSERT_EQ(viewers().size(), 1) << side.button;
        EXPECT_EQ(viewers().first()->windowTitle(), QLatin1String(side.chart)) << side.button;
        delete viewers().first();
    }
}

TEST_F(ViewerHandOffTest, ViewersCloseWithTheWindowAndLetGoOfTheirReadings)
{
    click("plotW");
    doubleClick("Wstatus");
    doubleClick("Wstatus");
    const QList<StormViewer*> open = viewers();
    ASSERT_EQ(open.size(), 2);
    for (StormViewer* viewer : open)
        ASSERT_TRUE(readAgain(*viewer));
    const std::weak_ptr<const kep::ArchiveSeries> readings = open.first()->readings();

    // A new run lets go of the last success's readings; the viewers keep their own.
    click("plotF");
    type("Olocval", QString());
    click("plotW");
    EXPECT_FALSE(readings.expired());
    open.first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(readings.expired());

    sendCloseRequest();
    EXPECT_FALSE(window_->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewers().isEmpty());
}

} // namespace
