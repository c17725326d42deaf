// SPDX-License-Identifier: GPL-3.0-or-later
// The storm viewer for one who uses it all day, with Qt's events: the keys
// that leave and turn the tables, the mnemonics, the crosshair by key, a row
// shown by Enter, opening on the archive's latest day, the fields typed as
// written, the texts that assistive tools read, the map's range after a zoom
// and the time views lined up.

#include "viewer_fixture.h"

#include "viewer/help_overlay.h"

#include "archive/record_reader.h"
#include "chart_interface/flash_map_places.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>

#include <map>
#include <set>

namespace kep::test {
namespace {

QWidget* focus()
{
    return QApplication::focusWidget();
}

TEST_F(ViewerTest, TabLeavesEveryTableAndTheCtrlKeysTurnThem)
{
    start();
    show();
    QApplication::setActiveWindow(viewer_);
    QTabWidget* tabs = viewer_->tables().tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QWidget* table = tabs->currentWidget();
        table->setFocus(Qt::TabFocusReason);
        key(table, Qt::Key_Down);
        key(table, Qt::Key_Tab);
        EXPECT_FALSE(tabs->isAncestorOf(focus()) && qobject_cast<QTableView*>(focus())) << i;
        key(focus(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focus(), table) << i;
    }
    // The keys that turn the tables, round the ends, the focus in the table shown.
    const int last = tabs->count() - 1;
    const struct {
        const char* keys;
        int key;
        Qt::KeyboardModifiers modifiers;
        int from, to;
    } turns[] = {
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 0, 1},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1, 0},
        {"Ctrl+Page Down", Qt::Key_PageDown, Qt::ControlModifier, 2, 3},
        {"Ctrl+Page Up", Qt::Key_PageUp, Qt::ControlModifier, 0, last},
        {"Ctrl+Tab at the end", Qt::Key_Tab, Qt::ControlModifier, last, 0},
    };
    for (const auto& turn : turns) {
        tabs->setCurrentIndex(turn.from);
        tabs->currentWidget()->setFocus(Qt::TabFocusReason);
        key(focus(), turn.key, turn.modifiers);
        EXPECT_EQ(tabs->currentIndex(), turn.to) << turn.keys;
        EXPECT_EQ(focus(), tabs->currentWidget()) << turn.keys;
    }
}

// Every control is reached by Tab and left by it, once around, and Shift+Tab
// goes the same way back; each field of the window is one stop.
TEST_F(ViewerTest, TabGoesOnceAroundEveryControl)
{
    start();
    show();
    QApplication::setActiveWindow(viewer_);
    QWidget* first = viewer_->findChild<QLineEdit*>("folder");
    first->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> forth{first};
    for (int i = 0; i < 100; ++i) {
        key(focus(), Qt::Key_Tab);
        if (focus() == first)
            break;
        ASSERT_EQ(std::count(forth.begin(), forth.end(), focus()), 0) << "Tab came back to "
                                                                      << focus()->objectName().toStdString();
        forth.push_back(focus());
    }
    ASSERT_EQ(focus(), first) << "Tab never came around";
    std::set<QString> names;
    for (QWidget* widget : forth)
        names.insert(widget->accessibleName().isEmpty() ? widget->objectName() : widget->accessibleName());
    for (const char* control : {"Archive folder", "Browse", "Calendar", "From", "To", "Today", "Latest day", "Show",
                                "Warning levels and flags", "Flash distances", "Storm map", "Readings under the pointer",
                                "Distance thresholds", "Distance axis up to", "Stops", "Row in full", "Copy as CSV",
                                "Save report", "Visible range only", "Save view", "Help", "Message"})
        EXPECT_TRUE(names.contains(QLatin1String(control))) << control;
    const auto from = std::find(forth.begin(), forth.end(), viewer_->findChild<QLineEdit*>("from"));
    ASSERT_NE(from, forth.end());
    EXPECT_EQ(*std::next(from), viewer_->findChild<QLineEdit*>("to"));
    std::vector<QWidget*> back{first};
    for (std::size_t i = 1; i < forth.size(); ++i) {
        key(focus(), Qt::Key_Backtab, Qt::ShiftModifier);
        back.push_back(focus());
    }
    std::reverse(back.begin() + 1, back.end());
    EXPECT_EQ(back, forth);
}

// Each mnemonic is one button's, and presses it without moving the focus.
TEST_F(ViewerTest, EachMnemonicPressesOneButtonInPlace)
{
    start();
    show();
    QApplication::setActiveWindow(viewer_);
    std::map<QChar, QString> letters;
    for (QAbstractButton* button : viewer_->findChildren<QAbstractButton*>()) {
        const qsizetype amp = button->text().indexOf(u'&');
        if (amp < 0)
            continue;
        const QChar letter = button->text().at(amp + 1).toLower();
        EXPECT_FALSE(letters.contains(letter)) << button->text().toStdString() << " and "
                                               << letters[letter].toStdString();
        letters[letter] = button->text();
    }
    auto* thresholds = viewer_->findChild<QCheckBox*>("thresholds");
    QWidget* stops = viewer_->findChild<QTableView*>("stops");
    stops->setFocus(Qt::TabFocusReason);
    const bool before = thresholds->isChecked();
    key(stops, Qt::Key_H, Qt::AltModifier);
    EXPECT_NE(thresholds->isChecked(), before);
    EXPECT_EQ(focus(), stops);
}

// [ and ] move the crosshair from reading to reading (every five minutes
// here), Shift a tenth of the view on; the readout and the view tell the
// readings there.
TEST_F(ViewerTest, BracketsMoveTheCrosshairFromReadingToReading)
{
    start();
    show();
    QApplication::setActiveWindow(viewer_);
    ChartView& warnings = view(ChartKind::Warnings);
    warnings.setFocus(Qt::TabFocusReason);
    const struct {
        const char* keys;
        int key;
        Qt::KeyboardModifiers modifiers;
        Instant at;
    } steps[] = {
        {"] from none", Qt::Key_BracketRight, Qt::NoModifier, at(2014, 3, 4, 20, 0)},
        {"]", Qt::Key_BracketRight, Qt::NoModifier, at(2014, 3, 4, 20, 5)},
        {"] again", Qt::Key_BracketRight, Qt::NoModifier, at(2014, 3, 4, 20, 10)},
        {"[", Qt::Key_BracketLeft, Qt::NoModifier, at(2014, 3, 4, 20, 5)},
        // A tenth of eight hours on: 20:53, the next reading 20:55.
        {"Shift+]", Qt::Key_BraceRight, Qt::ShiftModifier, at(2014, 3, 4, 20, 55)},
        {"Shift+[", Qt::Key_BraceLeft, Qt::ShiftModifier, at(2014, 3, 4, 20, 5)},
        {"[ at the first", Qt::Key_BracketLeft, Qt::NoModifier, at(2014, 3, 4, 20, 0)},
        {"[ before the first", Qt::Key_BracketLeft, Qt::NoModifier, at(2014, 3, 4, 20, 0)},
    };
    for (const auto& step : steps) {
        key(&warnings, step.key, step.modifiers);
        ASSERT_EQ(viewer_->range().pointer(), step.at) << step.keys;
        EXPECT_TRUE(viewer_->readout().startsWith(formatInstant(step.at, "%d/%m/%Y %H:%M:%S"))) << step.keys;
        EXPECT_EQ(warnings.accessibleDescription(), viewer_->readout()) << step.keys;
    }
    // The readings after the last one at 02:00 are none: the crosshair stays.
    viewer_->range().show({at(2014, 3, 5, 1, 0), at(2014, 3, 5, 4, 0)});
    viewer_->range().setPointer(at(2014, 3, 5, 2, 0));
    key(&warnings, Qt::Key_BracketRight);
    EXPECT_EQ(viewer_->range().pointer(), at(2014, 3, 5, 2, 0));
    // A reading beyond the view brings the view along.
    ChartView& flashes = view(ChartKind::Flashes);
    flashes.setFocus(Qt::TabFocusReason);
    viewer_->range().show({at(2014, 3, 4, 21, 0), at(2014, 3, 4, 22, 0)});
    viewer_->range().setPointer(at(2014, 3, 4, 22, 0));
    key(&flashes, Qt::Key_BracketRight);
    EXPECT_EQ(viewer_->range().pointer(), at(2014, 3, 4, 22, 5));
    EXPECT_EQ(viewer_->range().shown(), (TimeRange{at(2014, 3, 4, 21, 35), at(2014, 3, 4, 22, 35)}));
    EXPECT_EQ(viewer_->readout(),
              QStringLiteral("04/03/2014 22:05:00  |  level Warning, flag 0  |  no flash"));
}

TEST_F(ViewerTest, EnterOnARowShowsItsTime)
{
    start();
    show();
    QApplication::setActiveWindow(viewer_);
    auto* stops = viewer_->findChild<QTableView*>("stops");
    stops->setFocus(Qt::TabFocusReason);
    key(stops, Qt::Key_Down);
    key(stops, Qt::Key_Return);
    // The stop from 22:30 to its all clear at 00:35, a tenth more either side.
    EXPECT_EQ(viewer_->range().shown(), (TimeRange{at(2014, 3, 4, 22, 17, 30), at(2014, 3, 5, 0, 47, 30)}));
    EXPECT_EQ(viewer_->range().pointer(), at(2014, 3, 4, 22, 30));
    EXPECT_TRUE(viewer_->findChild<QLabel*>("rowDetail")->text().startsWith(QStringLiteral("View: in view")));
}

// A folder typed anew shows its latest day, with the calendar on its month;
// a window without a reading says so and Alt+L shows the latest day.
TEST_F(ViewerTest, ANewFolderOpensOnItsLatestDay)
{
    start();
    QApplication::setActiveWindow(viewer_);
    WindowChooser& chooser = viewer_->chooser();
    chooser.setClock([] { return CalendarTime{2028, 7, 1, 9, 0, 0}; });
    QTest::mouseClick(viewer_->findChild<QPushButton*>("today"), Qt::LeftButton);
    ASSERT_TRUE(waitForRead());
    auto* folder = viewer_->findChild<QLineEdit*>("folder");
    folder->setFocus(Qt::TabFocusReason);
    QTest::keyClick(folder, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(folder, archive_);
    QTest::keyClick(folder, Qt::Key_Return);
    ASSERT_TRUE(waitForRead());
    const TimeRange latest{at(2014, 3, 7, 0, 0), at(2014, 3, 8, 0, 0)};
    EXPECT_EQ(viewer_->range().window(), latest) << viewer_->message().toStdString();
    EXPECT_EQ(viewer_->message(), QStringLiteral("Showing 07/03/2014 00:00 to 08/03/2014 00:00: 1 reading"));
    EXPECT_EQ(chooser.calendar()->monthShown(), 3);
    EXPECT_EQ(chooser.calendar()->yearShown(), 2014);

    // Enter again: the window, now for the folder shown.
    QTest::mouseClick(viewer_->findChild<QPushButton*>("today"), Qt::LeftButton);
    ASSERT_TRUE(waitForRead());
    EXPECT_TRUE(viewer_->message().endsWith(
        QStringLiteral("\nThe folder's day files run from 2014-03-04 to 2014-03-07: Alt+L shows the latest day")))
        << viewer_->message().toStdString();
    EXPECT_EQ(chooser.calendar()->yearShown(), 2014);
    key(focus(), Qt::Key_L, Qt::AltModifier);
    ASSERT_TRUE(waitForRead());
    EXPECT_EQ(viewer_->range().window(), latest);

    // A window of a day file that holds no reading in it says so too.
    viewer_->open(archive_, {at(2014, 3, 7, 0, 0), at(2014, 3, 7, 6, 0)});
    ASSERT_TRUE(waitForRead());
    EXPECT_TRUE(viewer_->message().contains(QStringLiteral(": 0 readings\nThe folder's day files run from")))
        << viewer_->message().toStdString();

    // Browse: the folder chosen shows its latest day.
    viewer_->open(archive_, {nightWindow.from, nightWindow.to});
    ASSERT_TRUE(waitForRead());
    const QString other = dir_.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QFile::copy(archive_ + QStringLiteral("/KEP_DATA_050314.CSV"), other + QStringLiteral("/KEP_DATA_050314.CSV")));
    chooser.setFolderChooser([&other](QWidget*, const QString&) { return other; });
    key(focus(), Qt::Key_B, Qt::AltModifier);
    ASSERT_TRUE(waitForRead());
    EXPECT_EQ(viewer_->range().window(), (TimeRange{at(2014, 3, 5, 0, 0), at(2014, 3, 6, 0, 0)}));
}

TEST_F(ViewerTest, TheWindowsEndsAreTypedAsWrittenAndEnterShowsThem)
{
    start();
    QApplication::setActiveWindow(viewer_);
    viewer_->chooser().setFolder(archive_);
    auto* from = viewer_->findChild<QLineEdit*>("from");
    auto* to = viewer_->findChild<QLineEdit*>("to");
    const struct {
        const char* name;
        QLineEdit* field;
        const char* text;
        std::optional<TimeRange> shown;
    } rows[] = {
        {"Enter in From", from, "2014-03-04 22:00", TimeRange{at(2014, 3, 4, 22, 0), at(2014, 3, 5, 0, 0)}},
        {"Enter in To", to, "2014-03-05 02:00", TimeRange{at(2014, 3, 4, 22, 0), at(2014, 3, 5, 2, 0)}},
        {"no such month", from, "2014-13-04 22:00", std::nullopt},
        {"no minute", from, "2014-03-04", std::nullopt},
    };
    to->setText(QStringLiteral("2014-03-05 00:00"));
    for (const auto& row : rows) {
        row.field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row.field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(row.field, QLatin1String(row.text));
        QTest::keyClick(row.field, Qt::Key_Return);
        if (!row.shown) {
            EXPECT_EQ(viewer_->reading(), nullptr) << row.name;
            EXPECT_EQ(viewer_->message(), row.field->accessibleName() + QStringLiteral(": \"") + QLatin1String(row.text)
                                              + QStringLiteral("\" is no date and time to the minute, as 2014-03-06 14:00"))
                << row.name;
            continue;
        }
        ASSERT_TRUE(waitForRead()) << row.name;
        EXPECT_EQ(viewer_->range().window(), *row.shown) << row.name << ": " << viewer_->message().toStdString();
    }
}

// The texts that tell the state or a value keep their accessible
// description equal to what they show; the calendar's days tell in words
// whether they have a day file, on the accessible interface of its days.
TEST_F(ViewerTest, AssistiveToolsReadTheTextsAndTheCalendarsDays)
{
    start();
    show();
    viewer_->range().setPointer(at(2014, 3, 4, 22, 30));
    auto* stops = viewer_->findChild<QTableView*>("stops");
    stops->setCurrentIndex(stops->model()->index(0, 1));
    for (const char* name : {"message", "readout", "rowDetail"}) {
        auto* label = viewer_->findChild<QLabel*>(name);
        EXPECT_FALSE(label->text().isEmpty()) << name;
        EXPECT_EQ(label->accessibleDescription(), label->text()) << name;
    }
    EXPECT_EQ(viewer_->findChild<QProgressBar*>("progress")->accessibleDescription(), QStringLiteral("2 of 2 files read"));
    const QString help = viewer_->findChild<QWidget*>("help")->accessibleDescription();
    EXPECT_FALSE(help.contains(u'<')) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("Zoom the time axis"))) << help.toStdString();

    QCalendarWidget* calendar = viewer_->chooser().calendar();
    calendar->setCurrentPage(2014, 3);
    EXPECT_EQ(calendar->dateTextFormat(QDate(2014, 3, 4)).toolTip(),
              QStringLiteral("Tuesday 4 March 2014: a day file, in the window"));
    EXPECT_EQ(calendar->dateTextFormat(QDate(2014, 3, 6)).toolTip(), QStringLiteral("Thursday 6 March 2014: no day file"));
    auto* days = calendar->findChild<QTableView*>();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(days);
    ASSERT_NE(table, nullptr);
    std::set<QString> cells;
    for (int i = 0; i < table->childCount(); ++i)
        cells.insert(table->child(i)->text(QAccessible::Name));
    EXPECT_TRUE(cells.contains(QStringLiteral("Friday 7 March 2014: a day file"))) << cells.size();
    EXPECT_TRUE(cells.contains(QStringLiteral("Thursday 6 March 2014: no day file")));
}

// The flash map's automatic range is, after every zoom, the one kep-plot
// map takes for the range shown: the same function over the readings read
// over that range alone, as the batch reads them.
TEST_F(ViewerTest, TheMapsRangeFollowsTheVisibleRangeAsKepPlotMapTakesIt)
{
    start();
    show();
    const QStringList files{"KEP_DATA_040314.CSV", "KEP_DATA_050314.CSV"};
    const auto batchRange = [&](TimeRange range) {
        return flashMapRange(readArchive(archive_ + u'/', files, TextEncoding::utf8(), ColumnSet::Flashes, range.from,
                                         range.to),
                             std::nullopt);
    };
    ChartView& map = view(ChartKind::FlashMap);
    const struct {
        const char* name;
        TimeRange range;
        double km;
    } rows[] = {
        {"the whole night", nightWindow, 55.56},
        {"the close flashes", {at(2014, 3, 4, 22, 0), at(2014, 3, 5, 0, 30)}, 18.52},
        {"one flash at 5 km", {at(2014, 3, 5, 0, 0), at(2014, 3, 5, 0, 30)}, 9.26},
        {"no flash", {at(2014, 3, 5, 2, 0), at(2014, 3, 5, 4, 0)}, 9.26},
    };
    for (const auto& row : rows) {
        viewer_->range().show(row.range);
        map.renderIfStale();
        ASSERT_TRUE(map.chart()->mapRangeKm()) << row.name;
        EXPECT_EQ(*map.chart()->mapRangeKm(), batchRange(row.range)) << row.name;
        EXPECT_EQ(*map.chart()->mapRangeKm(), row.km) << row.name;
    }
    // A zoom by the wheel, around the close flashes.
    viewer_->range().showAll();
    ChartView& flashes = view(ChartKind::Flashes);
    for (int i = 0; i < 8; ++i)
        wheel(flashes, timePoint(flashes, at(2014, 3, 4, 23, 0)), 120);
    map.renderIfStale();
    EXPECT_EQ(*map.chart()->mapRangeKm(), batchRange(viewer_->range().shown()));
    EXPECT_LT(*map.chart()->mapRangeKm(), 55.56);
}

// The two time views' plot areas share their left and right edges on the
// screen, whole, zoomed and at other sizes, with the distance axis's labels
// narrow or wide; and at the first size the tables show five stops and more.
TEST_F(ViewerTest, TheTimeViewsPlotAreasLineUp)
{
    start(std::nullopt);
    show();
    auto* stops = viewer_->findChild<QTableView*>("stops");
    EXPECT_GE(stops->viewport()->height() / stops->verticalHeader()->defaultSectionSize(), 6);
    const auto edges = [&](ChartKind kind) {
        ChartView& v = view(kind);
        v.renderIfStale();
        const QRect area = v.chart()->plotArea();
        const PlotChart::ScreenFit fit = v.fit();
        return std::pair{v.mapToGlobal(fit.windowPoint(area.topLeft())).x(),
                         v.mapToGlobal(fit.windowPoint(area.topRight())).x()};
    };
    auto* top = viewer_->findChild<QDoubleSpinBox*>("maxRange");
    for (const QSize size : {QSize(1400, 950), QSize(1000, 700), QSize(1900, 1100)}) {
        viewer_->resize(size);
        for (const double fixedTop : {0.0, 0.5, 99999.0}) {
            top->setValue(fixedTop);
            emit top->editingFinished();
            for (const TimeRange range : {nightWindow, TimeRange{at(2014, 3, 4, 22, 40), at(2014, 3, 4, 22, 45)}}) {
                viewer_->range().show(range);
                QApplication::processEvents();
                EXPECT_EQ(edges(ChartKind::Warnings), edges(ChartKind::Flashes))
                    << size.width() << " " << fixedTop << " " << formatInstant(range.from, "%H:%M").toStdString();
            }
        }
    }
}

} // namespace
} // namespace kep::test
