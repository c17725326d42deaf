// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the settings file, icon and logo the window is given; the grid,
// the Tab order and what assistive tools see.

#include "window_fixture.h"

#include "settings/settings_file.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

const char* const textEntries[] = {"Ilocval",  "Olocval",  "st_yyyyval", "st_mmval", "st_ddval", "st_hhval",
                                   "st_mnval", "ed_yyyyval", "ed_mmval", "ed_ddval", "ed_hhval", "ed_mnval",
                                   "maxrangeval"};

struct StartCase {
    const char* name;
    std::optional<kep::Settings> stored;  // the settings file in the working directory, if any
    const char* Ilocval;
    const char* Olocval;
    const char* maxrangeval;
    std::vector<const char*> checked;  // at most one radio button per group
    friend void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }
};

const StartCase startCases[] = {
    {"no settings file", std::nullopt, "", "", "", {"plot_type_png", "plot_csv_1", "maxrange_0", "deflines_1"}},
    {"settings file",
     kep::Settings{QStringLiteral("C:/KEP data"), QStringLiteral("graphs"), kep::ChartFormat::Tiff, 0,
                   QStringLiteral("50"), 0},
     "C:/KEP data", "graphs", "50.0", {"plot_type_tiff", "plot_csv_0", "maxrange_0", "deflines_0"}},
    {"settings with jpeg and an empty range",
     kep::Settings{QStringLiteral("in"), QStringLiteral("out"), kep::ChartFormat::Jpeg, 1, QString(), 1},
     "in", "out", "", {"plot_type_jpeg", "plot_csv_1", "maxrange_0", "deflines_1"}},
    {"settings with a detail flag of 2",
     kep::Settings{QStringLiteral("in"), QStringLiteral("out"), kep::ChartFormat::Png, 2, QString(), 1},
     "in", "out", "", {"plot_type_png", "maxrange_0", "deflines_1"}},
};

class StartTest : public WindowTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTest, FormShowsTheSettingsWithEmptyDatesAndNoLimit)
{
    const StartCase& c = GetParam();
    if (c.stored) {
        ASSERT_EQ(kep::storeSettings(*c.stored, inWorkDir(kep::settingsFileName)), std::nullopt);
    }
    startWindow();

    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Morvane KEP-5XX Thunderstorm detector archive plotter"));
    for (const char* name : textEntries) {
        const QString expected = name == QLatin1String("Ilocval")       ? QLatin1String(c.Ilocval)
                                 : name == QLatin1String("Olocval")     ? QLatin1String(c.Olocval)
                                 : name == QLatin1String("maxrangeval") ? QLatin1String(c.maxrangeval)
                                                                        : QString();
        EXPECT_EQ(widget<QLineEdit>(name)->text(), expected) << name;
    }
    for (const char* name : c.checked)
        EXPECT_TRUE(widget<QRadioButton>(name)->isChecked()) << name;
    const auto radios = window_->findChildren<QRadioButton*>();
    EXPECT_EQ(std::count_if(radios.begin(), radios.end(), [](auto* r) { return r->isChecked(); }),
              std::ssize(c.checked));
    EXPECT_EQ(widget<QLabel>("Wstatus")->text(), QString());
    EXPECT_EQ(widget<QLabel>("Fstatus")->text(), QString());
    // The form model agrees with what the widgets show.
    EXPECT_EQ(window_->form().Ilocval, QLatin1String(c.Ilocval));
    EXPECT_EQ(window_->form().maxrangeval, QLatin1String(c.maxrangeval));
    EXPECT_EQ(window_->form().maxrange, 0);
}

INSTANTIATE_TEST_SUITE_P(Window, StartTest, ::testing::ValuesIn(startCases), CaseName());

TEST_F(WindowTest, StartingAndClosingWriteNoSettingsFile)
{
    startWindow();
    sendCloseRequest();
    EXPECT_FALSE(window_->isVisible());
    EXPECT_FALSE(QFile::exists(inWorkDir(kep::settingsFileName)));
}

TEST_F(WindowTest, ShowsTheIconAndTheLogoItIsGiven)
{
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    QImage logo(30, 12, QImage::Format_ARGB32);
    logo.fill(Qt::green);
    startWindow(QIcon(QPixmap::fromImage(icon)), QPixmap::fromImage(logo));

    EXPECT_EQ(window_->windowIcon().availableSizes(), QList<QSize>{icon.size()});
    // Compared as pixmaps: a pixmap may keep its pixels in another format.
    const QImage expected = QPixmap::fromImage(logo).toImage();
    EXPECT_EQ(widget<QLabel>("logo")->pixmap().toImage(), expected);
    // Shown at its natural size.
    EXPECT_EQ(widget<QLabel>("logo")->size(), expected.size());
}

struct Cell {
    int row, column, rowSpan, columnSpan;
    bool operator==(const Cell&) const = default;
    friend void PrintTo(const Cell& c, std::ostream* out)
    {
        *out << "row " << c.row << " column " << c.column << " span " << c.rowSpan << "x" << c.columnSpan;
    }
};

// The grid cell that holds `widget`, directly or inside a padded cell.
std::optional<Cell> cellOf(QGridLayout* grid, QWidget* widget)
{
    for (int i = 0; i < grid->count(); ++i) {
        QLayoutItem* item = grid->itemAt(i);
        if (item->widget() == widget || (item->layout() && item->layout()->indexOf(widget) >= 0)) {
            Cell cell{};
            grid->getItemPosition(i, &cell.row, &cell.column, &cell.rowSpan, &cell.columnSpan);
            return cell;
        }
    }
    return std::nullopt;
}

TEST_F(WindowTest, WidgetsStandInTheirGridCells)
{
    startWindow();
    const struct { const char* name; Cell cell; } cells[] = {
        {"Ilocval", {1, 2, 1, 5}},      {"Idir_browse", {1, 7, 1, 1}},  {"Olocval", {2, 2, 1, 5}},
        {"Odir_browse", {2, 7, 1, 1}},  {"st_yyyyval", {3, 2, 1, 1}},   {"st_mnval", {3, 6, 1, 1}},
        {"ed_yyyyval", {4, 2, 1, 1}},   {"ed_ddval", {4, 4, 1, 1}},     {"ed_mnval", {4, 6, 1, 1}},
        {"plot_type_png", {5, 2, 1, 1}}, {"plot_type_tiff", {5, 5, 1, 1}}, {"plot_csv_0", {6, 2, 1, 1}},
        {"plot_csv_1", {6, 3, 1, 1}},   {"logo", {6, 6, 2, 3}},         {"maxrange_0", {7, 2, 1, 1}},
        {"maxrange_1", {7, 3, 1, 1}},   {"maxrangeval", {7, 4, 1, 1}},  {"deflines_0", {8, 2, 1, 1}},
        {"deflines_1", {8, 3, 1, 1}},   {"plotW", {9, 1, 1, 1}},        {"Wstatus", {9, 2, 1, 5}},
        {"plotF", {10, 1, 1, 1}},       {"Fstatus", {10, 2, 1, 5}},
    };
    auto* grid = qobject_cast<QGridLayout*>(widget<QWidget>("vis")->layout());
    ASSERT_NE(grid, nullptr);
    for (const auto& expected : cells)
        EXPECT_EQ(cellOf(grid, widget<QWidget>(expected.name)), expected.cell) << expected.name;
    // Row labels sit in column 1, "km" after the range entry.
    for (QLabel* label : window_->findChildren<QLabel*>()) {
        if (label->objectName().isEmpty()) {
            const std::optional<Cell> cell = cellOf(grid, label);
            EXPECT_EQ(cell.value_or(Cell{}).column, label->text() == QLatin1String("km") ? 5 : 1)
                << label->text().toStdString();
        }
    }
}

TEST_F(WindowTest, FolderEntriesStretchAcrossTheDateColumns)
{
    startWindow();
    const QRect folder = widget<QWidget>("Ilocval")->geometry();
    EXPECT_EQ(folder.left(), widget<QWidget>("st_yyyyval")->geometry().left());
    EXPECT_EQ(folder.right(), widget<QWidget>("st_mnval")->geometry().right());
    EXPECT_EQ(widget<QWidget>("Olocval")->geometry(), folder.translated(0, widget<QWidget>("Olocval")->y() - folder.y()));
}

TEST_F(WindowTest, EnlargingTheWindowLeavesTheFormInTheTopLeftCorner)
{
    startWindow();
    QWidget* vis = widget<QWidget>("vis");
    for (const QSize size : {QSize(1400, 800), QSize(2000, 1200)}) {
        window_->resize(size);
        QApplication::processEvents();
        EXPECT_EQ(vis->geometry(), QRect(QPoint(0, 0), vis->sizeHint())) << size.width();
    }
}

TEST_F(WindowTest, StatusLinesHoldTheLongestMessageOnTheirBackground)
{
    startWindow();
    const struct { const char* name; QColor background; } lines[] = {
        {"Wstatus", QColor(0xFF, 0xFF, 0xE6)},
        {"Fstatus", QColor(0xE7, 0xF5, 0xFE)},
    };
    for (const auto& line : lines) {
        QLabel* status = widget<QLabel>(line.name);
        const QString longest = QStringLiteral("Plotting and csv file complete (123456 flashes, 123456 plotted)");
        EXPECT_LE(status->fontMetrics().horizontalAdvance(longest), status->contentsRect().width()) << line.name;
        EXPECT_EQ(status->frameShadow(), QFrame::Sunken) << line.name;
        const QImage picture = status->grab().toImage();
        EXPECT_EQ(picture.pixelColor(picture.rect().center()), line.background) << line.name;
    }
}

TEST_F(WindowTest, ColouredButtonsAreFlat)
{
    startWindow();
    const struct { const char* name; QColor face; } buttons[] = {
        {"Idir_browse", QColor(0xBE, 0xBE, 0xBE)},
        {"Odir_browse", QColor(0xBE, 0xBE, 0xBE)},
        {"plotW", QColor(0xFF, 0xFF, 0x00)},
        {"plotF", QColor(0x87, 0xCE, 0xFA)},
    };
    for (const auto& button : buttons) {
        const QImage picture = widget<QWidget>(button.name)->grab().toImage();
        // Inside the one-pixel frame and its rounded corners, clear of the text:
        // the rows just under the top and over the bottom, and the columns at both ends.
        QList<QPoint> inside;
        for (int x = 3; x < picture.width() - 3; ++x)
            inside << QPoint(x, 2) << QPoint(x, picture.height() - 3);
        for (int y = 3; y < picture.height() - 3; ++y)
            inside << QPoint(2, y) << QPoint(picture.width() - 3, y);
        int other = 0;
        for (const QPoint& p : inside)
            other += picture.pixelColor(p) != button.face;
        EXPECT_EQ(other, 0) << button.name << ": " << ::testing::PrintToString(picture);
    }
}

TEST_F(WindowTest, TabVisitsTheControlsInCreationOrder)
{
    startWindow();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    const QStringList order{
        "Ilocval",       "Olocval",        "st_yyyyval",    "st_mmval",      "st_ddval",   "st_hhval",
        "st_mnval",      "ed_yyyyval",     "ed_mmval",      "ed_ddval",      "ed_hhval",   "ed_mnval",
        "Idir_browse",   "Odir_browse",    "plot_type_png", "plot_type_jpeg", "plot_type_pdf", "plot_type_tiff",
        "plot_csv_0",    "plot_csv_1",     "maxrange_0",    "maxrange_1",    "maxrangeval", "deflines_0",
        "deflines_1",    "plotW",          "plotF",         "Ilocval"};
    widget<QWidget>("Ilocval")->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(visited, order);
}

TEST_F(WindowTest, AssistiveToolsReadEveryEntryByItsRowAndTheStatusText)
{
    startWindow();
    const struct { const char* entry; const char* name; } entries[] = {
        {"Ilocval", "CSV data files folder"}, {"Olocval", "Graph output folder"}, {"st_yyyyval", "Start year"},
        {"st_mmval", "Start month"},          {"st_ddval", "Start day"},          {"st_hhval", "Start hour"},
        {"st_mnval", "Start minute"},         {"ed_yyyyval", "End year"},         {"ed_mmval", "End month"},
        {"ed_ddval", "End day"},              {"ed_hhval", "End hour"},           {"ed_mnval", "End minute"},
        {"maxrangeval", "Max range to plot (km)"},
    };
    for (const auto& entry : entries) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget<QWidget>(entry.entry));
        EXPECT_EQ(accessible ? accessible->text(QAccessible::Name) : QString(), QLatin1String(entry.name))
            << entry.entry;
    }

    click("plotW");  // both folders are empty: a message of its own
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(widget<QWidget>("Wstatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(QAccessible::Name), QStringLiteral("Please complete folder paths"));
    EXPECT_EQ(status->text(QAccessible::Description), QStringLiteral("Warnings status"));
}

} // namespace
