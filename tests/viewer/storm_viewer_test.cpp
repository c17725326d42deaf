// SPDX-License-Identifier: GPL-3.0-or-later
// The storm viewer's window: choosing what to see, reading it off the
// window's thread, the tables against the libraries, saving, the keyboard,
// the help, the settings file and the command line.

#include "viewer_fixture.h"

#include "viewer/viewer_options.h"
#include "viewer/viewer_settings.h"

#include "archive/record_reader.h"
#include "report/storm_report_file.h"
#include "safety/safety_log_files.h"
#include "test_support/archive_text.h"
#include "test_support/files.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>

#include <filesystem>
#include <set>

namespace kep::test {
namespace {

QDate dateOf(int year, int month, int day)
{
    return QDate(year, month, day);
}

TEST_F(ViewerTest, TheCalendarMarksTheDaysWithADayFileAndSelectsARange)
{
    start();
    WindowChooser& chooser = viewer_->chooser();
    chooser.setFolder(archive_);
    const std::set<std::int64_t> marked = chooser.daysWithFiles();
    EXPECT_EQ(marked, (std::set<std::int64_t>{dayNumberOf(at(2014, 3, 4, 0, 0)), dayNumberOf(at(2014, 3, 5, 0, 0)),
                                              dayNumberOf(at(2014, 3, 7, 0, 0))}));
    QCalendarWidget* calendar = chooser.calendar();
    for (const int day : {4, 5, 6, 7})
        EXPECT_EQ(calendar->dateTextFormat(dateOf(2014, 3, day)).fontWeight() == QFont::Bold, day != 6) << day;
    EXPECT_EQ(calendar->accessibleName(), QStringLiteral("Calendar"));

    // A day, then a day chosen with Shift held: the range of whole days between.
    calendar->setSelectedDate(dateOf(2014, 3, 20));
    calendar->setFocus();
    auto* days = calendar->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    calendar->setSelectedDate(dateOf(2014, 3, 4));
    key(days, Qt::Key_Right);  // the 5th, alone
    EXPECT_EQ(chooser.window(), (TimeWindow{at(2014, 3, 5, 0, 0), at(2014, 3, 6, 0, 0)}));
    key(days, Qt::Key_Right, Qt::ShiftModifier);
    key(days, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(chooser.window(), (TimeWindow{at(2014, 3, 5, 0, 0), at(2014, 3, 8, 0, 0)}));
    key(days, Qt::Key_Left, Qt::ShiftModifier);
    key(days, Qt::Key_Left, Qt::ShiftModifier);
    key(days, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(chooser.window(), (TimeWindow{at(2014, 3, 4, 0, 0), at(2014, 3, 6, 0, 0)}));
    // The days of the window are highlighted.
    EXPECT_NE(calendar->dateTextFormat(dateOf(2014, 3, 4)).background(), QBrush());
    EXPECT_EQ(calendar->dateTextFormat(dateOf(2014, 3, 8)).background(), QBrush());
    // Enter shows it.
    key(days, Qt::Key_Return);
    ASSERT_TRUE(waitForRead());
    EXPECT_EQ(viewer_->range().window(), (TimeRange{at(2014, 3, 4, 0, 0), at(2014, 3, 6, 0, 0)}));
}

TEST_F(ViewerTest, QuickButtonsSetTheWindowFromTheLocalClockAndShowIt)
{
    start();
    viewer_->chooser().setFolder(archive_);
    viewer_->chooser().setClock([] { return CalendarTime{2014, 3, 5, 1, 37, 20}; });
    const struct {
        const char* button;
        const char* accessible;
        TimeRange window;
    } rows[] = {
        {"today", "Today", {at(2014, 3, 5, 0, 0), at(2014, 3, 6, 0, 0)}},
        {"yesterday", "Yesterday", {at(2014, 3, 4, 0, 0), at(2014, 3, 5, 0, 0)}},
        {"last24h", "Last 24 h", {at(2014, 3, 4, 1, 37), at(2014, 3, 5, 1, 37)}},
        {"last7days", "Last 7 days", {at(2014, 2, 26, 1, 37), at(2014, 3, 5, 1, 37)}},
    };
    for (const auto& row : rows) {
        auto* button = viewer_->findChild<QPushButton*>(row.button);
        ASSERT_NE(button, nullptr) << row.button;
        EXPECT_EQ(button->accessibleName(), QLatin1String(row.accessible));
        EXPECT_TRUE(button->toolTip().contains(QStringLiteral("Alt+"))) << row.button;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(viewer_->chooser().window(), (TimeWindow{row.window.from, row.window.to})) << row.button;
        ASSERT_TRUE(waitForRead()) << row.button;
        EXPECT_EQ(viewer_->range().window(), row.window) << row.button << ": " << viewer_->message().toStdString();
    }
}

// The window's readings, read here as the storm report reads them.
ArchiveSeries readingsOf(const QString& archive, TimeRange window)
{
    const QStringList files{"KEP_DATA_040314.CSV", "KEP_DATA_050314.CSV", "KEP_DATA_070314.CSV"};
    return readArchive(archive + u'/', files, TextEncoding::utf8(), ColumnSet::Both,
                       readingStart(window.from, SafetyRule{}), window.to);
}

template <std::size_t N>
QString csvOf(const std::array<std::string, N>& cells)
{
    QStringList fields;
    for (const std::string& cell : cells)
        fields.append(QString::fromStdString(cell));
    return fields.join(u',');
}

// Every row of every table is the libraries' own for the window shown,
// whole; the rows the visible range reaches are marked, the others dimmed,
// and "Visible range only" lists the reached rows alone, still whole.
TEST_F(ViewerTest, TableRowsAreTheLibrariesResultsForTheWindowMarkedByTheVisibleRange)
{
    start();
    show();
    const ArchiveSeries readings = readingsOf(archive_, nightWindow);
    const SafetyLog log = safetyLog(readings, nightWindow.from, nightWindow.to, SafetyRule{});
    const StormReport report = countStorm(readings, nightWindow.from, nightWindow.to, SafetyRule{});
    ASSERT_EQ(viewer_->tables().tables()->range, nightWindow);
    const auto overlaps = [](Instant from, Instant to, TimeRange range) { return from <= range.to && range.from <= to; };
    auto* only = viewer_->findChild<QCheckBox*>("visibleOnly");
    ASSERT_NE(only, nullptr);
    for (const TimeRange range : {nightWindow, TimeRange{at(2014, 3, 4, 23, 0), at(2014, 3, 5, 1, 0)},
                                  TimeRange{at(2014, 3, 5, 1, 0), at(2014, 3, 5, 4, 0)}}) {
        viewer_->range().show(range);
        const std::string name = formatInstant(range.from, "%H:%M").toStdString();
        // The library's rows, and whether the range reaches each.
        std::vector<std::pair<QString, bool>> stops, periods, days;
        for (std::size_t i = 0; i < log.episodes.size(); ++i)
            stops.emplace_back(csvOf(stopEpisodeCells(i + 1, log.episodes[i])),
                               overlaps(log.episodes[i].start, log.episodes[i].allClear.value_or(nightWindow.to), range));
        for (std::size_t i = 0; i < log.periods.size(); ++i)
            periods.emplace_back(csvOf(warningPeriodCells(i + 1, log.periods[i])),
                                 overlaps(log.periods[i].start, log.periods[i].end, range));
        for (std::int64_t d = 0; d < report.dayCount(); ++d) {
            const Instant midnight = report.day(d).midnight;
            days.emplace_back(csvOf(stormDayCells(report.day(d))),
                              overlaps(midnight, Instant{midnight.seconds + secondsPerDay - 1}, range));
        }
        days.emplace_back(csvOf(stormTotalCells(report.total())), true);
        const struct {
            const char* table;
            RowsTableModel& model;
            QString header;
            const std::vector<std::pair<QString, bool>>& rows;
        } tables[] = {
            {"stops", viewer_->tables().stops(), csvOf(stopEpisodeColumns), stops},
            {"periods", viewer_->tables().periods(), csvOf(warningPeriodColumns), periods},
            {"days", viewer_->tables().days(), csvOf(stormReportColumns), days},
        };
        for (const auto& t : tables) {
            QStringList all{t.header}, reached{t.header};
            for (const auto& [row, reaches] : t.rows) {
                all.append(row);
                if (reaches)
                    reached.append(row);
            }
            only->setChecked(false);
            EXPECT_EQ(t.model.csvText(), all.join(u'\n') + u'\n') << t.table << " " << name;
            for (int r = 0; r < t.model.rowCount(); ++r) {
                const bool reaches = t.rows[std::size_t(r)].second;
                EXPECT_EQ(t.model.reached(r), reaches) << t.table << " " << name << " row " << r;
                EXPECT_EQ(t.model.data(t.model.index(r, 0), Qt::AccessibleTextRole).toString(),
                          reaches ? QStringLiteral("in view") : QStringLiteral("outside the view"));
                EXPECT_EQ(t.model.data(t.model.index(r, 1), Qt::ForegroundRole).isValid(), !reaches);
            }
            only->setChecked(true);
            EXPECT_EQ(t.model.csvText(), reached.join(u'\n') + u'\n') << t.table << " " << name;
        }
    }
    only->setChecked(false);

    // Shown in readable units: hh:mm:ss, h:mm:ss, km with two decimals, "+1"
    // for the next day; the stop whole, though the view starts within it.
    viewer_->range().show({at(2014, 3, 4, 23, 0), at(2014, 3, 5, 1, 0)});
    RowsTableModel& stops = viewer_->tables().stops();
    ASSERT_EQ(stops.rowCount(), 1);
    QStringList row;
    for (int c = 0; c < stops.columnCount(); ++c)
        row.append(stops.data(stops.index(0, c), Qt::DisplayRole).toString());
    EXPECT_EQ(row, (QStringList{QStringLiteral("\u25CF"), "1", "2014-03-04", "22:30:00", "00:05:00+1", "00:35:00+1",
                                "2:05:00", "5", "3.50", "22:50:00", "250", "200", "330", "ok"}));
    EXPECT_EQ(stops.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("View"));
    EXPECT_EQ(stops.headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("All clear"));
}

// The report and the copies are of the rows listed: the window's, zoomed in or not.
TEST_F(ViewerTest, CopyAndSaveReportGiveTheLibrariesFilesOfTheWindowShown)
{
    start();
    show();
    viewer_->range().show({at(2014, 3, 4, 22, 0), at(2014, 3, 5, 2, 0)});

    // Copy as CSV: the selected rows, or all of them.
    viewer_->tables().tabs()->setCurrentIndex(1);
    const QString copied = viewer_->tables().copyAsCsv();
    EXPECT_EQ(QApplication::clipboard()->text(), copied);
    EXPECT_EQ(copied, viewer_->tables().periods().csvText());
    // The window holds two days: the second one selected, the header and its row.
    viewer_->tables().tabs()->setCurrentIndex(2);
    const QStringList dayLines = viewer_->tables().days().csvText().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(dayLines.size(), 4) << dayLines.join(u'|').toStdString();  // with the total
    viewer_->findChild<QTableView*>("days")->selectRow(1);
    EXPECT_EQ(viewer_->tables().copyAsCsv().split(u'\n', Qt::SkipEmptyParts), (QStringList{dayLines[0], dayLines[2]}));

    // Save report: the three files, as the libraries write them for the window.
    const QString saved = dir_.filePath(QStringLiteral("saved"));
    const QString written = dir_.filePath(QStringLiteral("written"));
    ASSERT_TRUE(QDir().mkpath(saved) && QDir().mkpath(written));
    viewer_->saving().setReportFolderChooser([&saved](QWidget*) { return saved; });
    QTest::mouseClick(viewer_->findChild<QPushButton*>("saveReport"), Qt::LeftButton);
    EXPECT_TRUE(viewer_->message().startsWith(QStringLiteral("Saved "))) << viewer_->message().toStdString();
    const ArchiveSeries readings = readingsOf(archive_, nightWindow);
    writeStormReport(readings, nightWindow.from, nightWindow.to, SafetyRule{}, written);
    writeSafetyLog(readings, nightWindow.from, nightWindow.to, SafetyRule{}, written);
    const QStringList names = QDir(written).entryList(QDir::Files);
    EXPECT_EQ(names, (QStringList{"KEP5XX_stop_episodes_04-03-2014.csv", "KEP5XX_storm_report_04-03-2014.csv",
                                  "KEP5XX_warning_periods_04-03-2014.csv"}));
    EXPECT_EQ(QDir(saved).entryList(QDir::Files), names);
    for (const QString& name : names) {
        QFile a(saved + u'/' + name), b(written + u'/' + name);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(a.readAll(), b.readAll()) << name.toStdString();
    }
    // Cancelled: nothing more.
    viewer_->saving().setReportFolderChooser([](QWidget*) { return QString(); });
    EXPECT_EQ(viewer_->saveReport(), QString());
}

// Every view, and the three on one page, through the charts' saving.
TEST_F(ViewerTest, SaveViewWritesEachViewOrTheThreeOnOnePage)
{
    start();
    show();
    viewer_->range().show({at(2014, 3, 4, 22, 0), at(2014, 3, 5, 1, 0)});
    EXPECT_EQ(viewer_->saving().proposedViewPath(SavedView::AllThree, viewer_->range().shown().from),
              QDir::homePath() + QStringLiteral("/KEP5XX_storm_view_04-03-2014_220000.png"));
    QSize pageSize;
    for (const SavedView saved : {SavedView::Warnings, SavedView::Flashes, SavedView::Map, SavedView::AllThree}) {
        for (const char* format : {"png", "pdf"}) {
            const QString path = dir_.filePath(QStringLiteral("view%1.%2").arg(int(saved)).arg(QLatin1String(format)));
            EXPECT_EQ(viewer_->saveView({saved, path, *chartFormatOfExtension(QLatin1String(format))}), QStringLiteral("Saved ") + path);
            ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
            if (QLatin1String(format) == QLatin1String("png")) {
                const QImage image = QImageReader(path).read();
                ASSERT_FALSE(image.isNull());
                EXPECT_EQ(image.dotsPerMeterX(), 3937);  // 100 dots per inch
                if (saved != SavedView::AllThree)
                    pageSize = pageSize.expandedTo(image.size());
                else
                    // The two time views one above the other, the map beside them.
                    EXPECT_GT(image.width(), pageSize.width()) << "all three";
                continue;
            }
            QProcess pdfinfo;
            pdfinfo.start(QStringLiteral("pdfinfo"), {path});
            ASSERT_TRUE(pdfinfo.waitForFinished());
            const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
            EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("\\nPages: +1\\n")))) << info.toStdString();
            // On the user's paper, landscape.
            const QSizeF paper = viewPaperPoints(QLocale::system());
            const QRegularExpressionMatch size =
                QRegularExpression(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+) pts")).match(info);
            ASSERT_TRUE(size.hasMatch()) << info.toStdString();
            EXPECT_NEAR(size.captured(1).toDouble(), paper.width(), 0.5) << info.toStdString();
            EXPECT_NEAR(size.captured(2).toDouble(), paper.height(), 0.5) << info.toStdString();
            QProcess images;
            images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
            ASSERT_TRUE(images.waitForFinished());
            // Vector: the header lines of the listing and no image.
            EXPECT_EQ(QString::fromUtf8(images.readAllStandardOutput()).trimmed().split(u'\n').size(), 2);
        }
    }
    // The saving leaves the views as they were.
    EXPECT_EQ(viewer_->range().shown(), (TimeRange{at(2014, 3, 4, 22, 0), at(2014, 3, 5, 1, 0)}));
    const QString missing = dir_.filePath(QStringLiteral("no folder/view.png"));
    EXPECT_TRUE(viewer_->saveView({SavedView::Flashes, missing, ChartFormat::Png})
                    .startsWith(QStringLiteral("Cannot write the chart file")));
}

// Neither a view nor the report lands on the archive shown: not on a day
// file under another name, nor in its folder under a name its reading would
// take, however the folder is spelt. The archive folder still takes a view
// under another name, and the report.
TEST_F(ViewerTest, SavesKeepOffTheArchiveShown)
{
    namespace fs = std::filesystem;
    start();
    show();
    const QString day = archive_ + QStringLiteral("/KEP_DATA_050314.CSV");
    const QString out = dir_.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    fs::create_directory_symlink(fs::path(archive_.toStdString()), fs::path(dir_.filePath("linked").toStdString()));
    fs::create_symlink(fs::path(day.toStdString()), fs::path((out + "/link.png").toStdString()));
    fs::create_hard_link(fs::path(day.toStdString()), fs::path((out + "/hard.pdf").toStdString()));
    const auto archiveNow = [this] {
        QStringList files;
        for (const QString& name : QDir(archive_).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            QFile file(archive_ + u'/' + name);
            files.append(name + u'=' + (file.open(QIODevice::ReadOnly) ? file.readAll().toHex() : QByteArray()));
        }
        return files;
    };
    const QStringList before = archiveNow();

    const struct {
        const char* name;
        QString path;
    } refused[] = {
        {"a name the scan takes", archive_ + QStringLiteral("/KEP_DATA_050314.CSV.png")},
        {"a new day's name through a link to the folder", dir_.filePath("linked/KEP_DATA_990101.CSV.pdf")},
        {"a link to a day file", out + QStringLiteral("/link.png")},
        {"a hard link of a day file", out + QStringLiteral("/hard.pdf")},
    };
    for (const auto& r : refused) {
        const QString message = viewer_->saveView({SavedView::AllThree, r.path, ChartFormat::Png});
        EXPECT_TRUE(message.startsWith(u'"' + r.path + QStringLiteral("\" ")))
            << r.name << ": " << message.toStdString();
        EXPECT_EQ(archiveNow(), before) << r.name;
    }
    EXPECT_TRUE(fs::is_symlink(fs::path((out + "/link.png").toStdString())));
    EXPECT_EQ(fs::hard_link_count(fs::path(day.toStdString())), 2u);

    const QString view = archive_ + QStringLiteral("/storm.png");
    EXPECT_EQ(viewer_->saveView({SavedView::Warnings, view, ChartFormat::Png}), QStringLiteral("Saved ") + view);
    viewer_->saving().setReportFolderChooser([this](QWidget*) { return dir_.filePath("linked"); });
    EXPECT_TRUE(viewer_->saveReport().startsWith(QStringLiteral("Saved ")));
    for (const QString& name : {QStringLiteral("storm.png"), QStringLiteral("KEP5XX_storm_report_04-03-2014.csv"),
                                QStringLiteral("KEP5XX_stop_episodes_04-03-2014.csv"),
                                QStringLiteral("KEP5XX_warning_periods_04-03-2014.csv")})
        EXPECT_TRUE(QFile::remove(archive_ + u'/' + name)) << name.toStdString();
    EXPECT_EQ(archiveNow(), before);

    // A report file that is a day file under another name stops the report before any file is written.
    const QString report = out + QStringLiteral("/KEP5XX_stop_episodes_04-03-2014.csv");
    fs::create_hard_link(fs::path(day.toStdString()), fs::path(report.toStdString()));
    viewer_->saving().setReportFolderChooser([&out](QWidget*) { return out; });
    const QString message = viewer_->saveReport();
    EXPECT_TRUE(message.startsWith(u'"' + report + QStringLiteral("\" is the day file \"")))
        << message.toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::Files),
              (QStringList{"hard.pdf", "KEP5XX_stop_episodes_04-03-2014.csv", "link.png"}));
    EXPECT_EQ(archiveNow(), before);
}

// The Tab key reaches every control, and from the start a user can open a
// storm, zoom into it, read its stops and their all-clear and save the
// view with the keyboard alone.
TEST_F(ViewerTest, TheKeyboardAloneFromTheStartToASavedView)
{
    start();
    QApplication::setActiveWindow(viewer_);
    // Every control in the Tab chain.
    std::set<QString> visited;
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 60; ++i) {
        QWidget* focus = QApplication::focusWidget();
        visited.insert(focus->accessibleName().isEmpty() ? focus->objectName() : focus->accessibleName());
        key(focus, Qt::Key_Tab);
    }
    for (const char* control : {"Archive folder", "Browse", "Calendar", "From", "To", "Today", "Yesterday",
                                "Last 24 h", "Last 7 days", "Show", "Warning levels and flags", "Flash distances",
                                "Storm map", "Distance axis up to", "Stops", "Copy as CSV", "Save report",
                                "Save view", "Help"})
        EXPECT_TRUE(visited.contains(QLatin1String(control))) << control;

    const auto tabTo = [](const QString& name) {
        for (int i = 0; i < 60; ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (focus->accessibleName() == name || focus->objectName() == name)
                return focus;
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        return static_cast<QWidget*>(nullptr);
    };
    // The folder typed, the window's ends typed, Show.
    QWidget* folder = tabTo(QStringLiteral("Archive folder"));
    ASSERT_NE(folder, nullptr);
    QTest::keyClick(folder, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(folder, archive_);
    for (const auto& [name, text] : {std::pair{"From", "2014-03-04 20:00"}, std::pair{"To", "2014-03-05 04:00"}}) {
        QWidget* edit = tabTo(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        // Tab selects the field's text, which the typing replaces as written.
        QTest::keyClicks(edit, QLatin1String(text));
    }
    // Enter in To shows the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitForRead());
    ASSERT_EQ(viewer_->range().window(), nightWindow) << viewer_->message().toStdString();

    // Zoom into the storm on the flash view.
    QWidget* flashes = tabTo(QStringLiteral("Flash distances"));
    ASSERT_NE(flashes, nullptr);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(flashes, Qt::Key_Plus);
    QTest::keyClick(flashes, Qt::Key_Left);
    EXPECT_LT(viewer_->range().shown().seconds(), nightWindow.seconds() / 1.9);

    // The stops of what is shown, with their all-clear.
    QWidget* stops = tabTo(QStringLiteral("Stops"));
    ASSERT_NE(stops, nullptr);
    QTest::keyClick(stops, Qt::Key_Down);
    EXPECT_TRUE(viewer_->findChild<QLabel*>("rowDetail")->text().contains(QStringLiteral("All clear: 00:35:00+1")))
        << viewer_->findChild<QLabel*>("rowDetail")->text().toStdString();

    // Ctrl+S: the chooser stands for the platform's dialogs.
    const QString path = dir_.filePath(QStringLiteral("storm.pdf"));
    QString offered;
    viewer_->saving().setViewSaveChooser([&](QWidget*, const std::function<QString(SavedView)>& proposed) {
        offered = proposed(SavedView::AllThree);
        return std::optional(ViewSaveChoice{SavedView::AllThree, path, ChartFormat::Pdf});
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.read(5) == "%PDF-");
    EXPECT_EQ(viewer_->message(), QStringLiteral("Saved ") + path);
    EXPECT_TRUE(offered.contains(QStringLiteral("KEP5XX_storm_view_04-03-2014_")));
}

TEST_F(ViewerTest, F1ShowsTheControlsOverTheWindow)
{
    start();
    EXPECT_FALSE(viewer_->helpShown());
    QApplication::setActiveWindow(viewer_);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    ASSERT_TRUE(viewer_->helpShown());
    auto* text = viewer_->findChild<QLabel*>("helpText");
    for (const ViewerControl& control : viewerControls)
        EXPECT_TRUE(text->text().contains(QString(QLatin1String(control.what)).toHtmlEscaped())) << control.what;
    EXPECT_TRUE(text->text().contains(QStringLiteral("Ctrl+wheel")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(viewer_->helpShown());
    // Every button's tooltip names its keys.
    for (QAbstractButton* button : viewer_->findChildren<QAbstractButton*>()) {
        // The tab bars' scroll buttons and the tables' corners are parts of those widgets.
        if (!button->isVisibleTo(viewer_) || qobject_cast<QTabBar*>(button->parentWidget())
            || qobject_cast<QAbstractItemView*>(button->parentWidget()))
            continue;
        const QString tip = button->toolTip();
        EXPECT_TRUE(tip.contains(QStringLiteral("Alt+")) || tip.contains(QStringLiteral("Ctrl+"))
                    || tip.contains(QStringLiteral("F1")) || tip.contains(QStringLiteral("Space"))
                    || tip.contains(QStringLiteral("Page Up")) || tip.contains(QStringLiteral("Page Down")))
            << button->objectName().toStdString() << ": " << tip.toStdString();
    }
    QTabWidget* tabs = viewer_->tables().tabs();
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i) {
        names.append(tabs->tabText(i));
        EXPECT_EQ(tabs->widget(i)->accessibleName(), tabs->tabText(i));
    }
    EXPECT_EQ(names, (QStringList{"Stops", "Warning periods", "Days", "Data notes", "Alarms"}));
}

// An archive slow enough to read that a cancel always comes before its last file.
void writeLongArchive(const QString& folder)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int day = 1; day <= 12; ++day) {
        const std::string dd = (day < 10 ? "0" : "") + std::to_string(day);
        writeFile(folder + QStringLiteral("/KEP_DATA_%1%2").arg(QString::fromStdString(dd), QStringLiteral("0414.CSV")),
                  QByteArray::fromStdString(headerLine() + dayLines(dd + "/04/14", 0, 30000, 2)));
    }
}

TEST_F(ViewerTest, ACancelledReadLeavesThePreviousView)
{
    start();
    show();
    viewer_->range().show({at(2014, 3, 4, 23, 0), at(2014, 3, 5, 1, 0)});
    const SharedSeries before = viewer_->readings();
    const TimeRange shown = viewer_->range().shown();
    const QString title = viewer_->windowTitle();
    const QString longArchive = dir_.filePath(QStringLiteral("long"));
    writeLongArchive(longArchive);

    viewer_->open(longArchive, {at(2014, 4, 1, 0, 0), at(2014, 4, 13, 0, 0)});
    ASSERT_NE(viewer_->reading(), nullptr);
    auto* cancel = viewer_->findChild<QPushButton*>("cancel");
    EXPECT_TRUE(cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(waitForRead());
    EXPECT_EQ(viewer_->message(), QStringLiteral("Reading cancelled: the views show what they showed before"));
    EXPECT_EQ(viewer_->readings(), before);
    EXPECT_EQ(viewer_->range().window(), nightWindow);
    EXPECT_EQ(viewer_->range().shown(), shown);
    EXPECT_EQ(viewer_->windowTitle(), title);
    EXPECT_FALSE(cancel->isEnabled());
    for (const ChartKind kind : {ChartKind::Warnings, ChartKind::Flashes, ChartKind::FlashMap})
        EXPECT_TRUE(view(kind).hasChart());

    // A read that is refused leaves it too, with the actions' message.
    viewer_->open(archive_, {at(2015, 3, 4, 0, 0), at(2015, 3, 5, 0, 0)});
    ASSERT_TRUE(waitForRead());
    EXPECT_TRUE(viewer_->message().startsWith(QStringLiteral("Requested dates not found in this folder\nnote: searched")))
        << viewer_->message().toStdString();
    EXPECT_EQ(viewer_->readings(), before);
    // Read whole, the long archive is shown, titled with its folder's name.
    viewer_->open(longArchive, {at(2014, 4, 1, 0, 0), at(2014, 4, 13, 0, 0)});
    ASSERT_TRUE(waitForRead());
    EXPECT_EQ(viewer_->readings()->readingCount, 12 * 30000);
    EXPECT_EQ(viewer_->windowTitle(), QStringLiteral("KEP-5XX Storm Viewer - long"));
}

// Follow hands the viewer the window's readings as the files are: the
// window grows, a view at its end stays at the end, the From and To fields
// and the status line follow, the window's own readings counted.
TEST_F(ViewerTest, FollowedReadingsGrowTheWindow)
{
    start();
    show();
    EXPECT_EQ(viewer_->message(), QStringLiteral("Showing 04/03/2014 20:00 to 05/03/2014 04:00: 73 readings"));
    viewer_->range().show({at(2014, 3, 5, 2, 0), at(2014, 3, 5, 4, 0)});
    const auto grown = std::make_shared<const ArchiveSeries>(
        readArchive(archive_ + u'/', {"KEP_DATA_040314.CSV", "KEP_DATA_050314.CSV", "KEP_DATA_070314.CSV"},
                    TextEncoding::utf8(), ColumnSet::All, readingStart(nightWindow.from, SafetyRule{}),
                    at(2014, 3, 7, 13, 0, 30)));
    viewer_->growWindow(grown, at(2014, 3, 7, 13, 0, 30));
    EXPECT_EQ(viewer_->range().window(), (TimeRange{nightWindow.from, at(2014, 3, 7, 13, 0, 30)}));
    EXPECT_EQ(viewer_->range().shown(), (TimeRange{at(2014, 3, 7, 11, 0, 30), at(2014, 3, 7, 13, 0, 30)}));
    EXPECT_EQ(viewer_->readings(), grown);
    EXPECT_EQ(viewer_->chooser().window(), (TimeWindow{nightWindow.from, at(2014, 3, 7, 13, 0)}));
    EXPECT_EQ(viewer_->message(), QStringLiteral("Showing 04/03/2014 20:00 to 07/03/2014 13:00:30: 74 readings"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer_->tables().tables()->range == viewer_->range().window(); }, 10000));
    // The day the window grew into, its one reading the only one the view reaches.
    RowsTableModel& days = viewer_->tables().days();
    const QStringList dayRows = days.csvText().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(dayRows.size(), 6);  // the header, the 4th to the 7th and the total
    EXPECT_EQ(dayRows[4].section(u',', 0, 1), QStringLiteral("2014-03-07,1"));
    EXPECT_EQ((std::vector<bool>{days.reached(0), days.reached(1), days.reached(2), days.reached(3)}),
              (std::vector<bool>{false, false, false, true}));

    // The time passing alone; a message of the user's own stays.
    viewer_->growWindow(nullptr, at(2014, 3, 7, 13, 5));
    EXPECT_EQ(viewer_->readings(), grown);
    EXPECT_EQ(viewer_->range().window().to, at(2014, 3, 7, 13, 5));
    EXPECT_EQ(viewer_->message(), QStringLiteral("Showing 04/03/2014 20:00 to 07/03/2014 13:05: 74 readings"));
    viewer_->tables().copyAsCsv();
    const QString copied = viewer_->message();
    viewer_->growWindow(nullptr, at(2014, 3, 7, 13, 6));
    EXPECT_EQ(viewer_->message(), copied);
    EXPECT_EQ(viewer_->chooser().window().t_end, at(2014, 3, 7, 13, 6));
}

TEST(ViewerSaving, APdfViewIsOnThePaperOfTheLocaleLandscape)
{
    const QSizeF letter(792, 612), a4(841.8898, 595.2756);
    const struct {
        const char* locale;
        QSizeF paper;
    } rows[] = {
        {"en_US", letter}, {"en_CA", letter}, {"fr_CA", letter}, {"es_US", letter},
        {"en_GB", a4},     {"de_DE", a4},     {"fr_FR", a4},     {"C", a4},
    };
    for (const auto& row : rows) {
        const QSizeF paper = viewPaperPoints(QLocale(QLatin1String(row.locale)));
        EXPECT_NEAR(paper.width(), row.paper.width(), 0.01) << row.locale;
        EXPECT_NEAR(paper.height(), row.paper.height(), 0.01) << row.locale;
    }
}

TEST(ViewerSettings, ValuesReadBackOrFallBack)
{
    const ViewerSettings defaults;
    const struct {
        const char* name;
        QByteArray text;
        ViewerSettings expected;
    } rows[] = {
        {"empty", "", defaults},
        {"all",
         "archive=/data/kep été\nfrom=2014-03-06 00:00\nto=2014-03-07 00:00\nwidth=1200\nheight=800\nfollow=30\n"
         "radius=9.26\nwait-minutes=3\ngap-minutes=2\nviews-height=500\ntables-height=250\n"
         "approach-minutes=10\ntrack-minutes=60\nmute=yes\n",
         {QStringLiteral("/data/kep été"), TimeWindow{at(2014, 3, 6, 0, 0), at(2014, 3, 7, 0, 0)}, {1200, 800}, 30,
          {9.26, 3, 2}, {500, 250}, {60, 10}, true}},
        {"CRLF and unknown lines", "archive=x\r\nzoom=3\r\nwidth=900\r\n", {"x", std::nullopt, {900, 960}, 5, {}}},
        {"end before start", "from=2014-03-07 00:00\nto=2014-03-06 00:00\n", defaults},
        {"no minute", "from=2014-03-06\nto=2014-03-07 00:00\n", defaults},
        {"a day that is none", "from=2014-02-30 00:00\nto=2014-03-07 00:00\n", defaults},
        {"sizes held within bounds", "width=5\nheight=99999999\n", {"", std::nullopt, {800, 16384}, 5, {}}},
        {"a size that is no number", "width=wide\n", defaults},
        {"panes held within bounds", "views-height=-4\ntables-height=99999999\n",
         {"", std::nullopt, defaults.size, 5, {}, {0, 16384}}},
        {"follow seconds", "follow=2\n", {"", std::nullopt, defaults.size, 2, {}}},
        {"follow seconds held within bounds", "follow=0\n", {"", std::nullopt, defaults.size, 1, {}}},
        {"follow seconds that are no number", "follow=5s\n", defaults},
        {"W and G held within bounds", "wait-minutes=0\ngap-minutes=99999\n",
         {"", std::nullopt, defaults.size, 5, {defaultStopRadiusKm, 1, 1440}}},
        {"a radius of 0", "radius=0\n", defaults},
        {"a radius that is no number", "radius=10km\n", defaults},
        {"W and G that are no whole number", "wait-minutes=2.5\ngap-minutes=-3\n", defaults},
        {"T and P held within bounds", "approach-minutes=0\ntrack-minutes=999\n",
         {"", std::nullopt, defaults.size, 5, {}, {0, 0}, {180, 1}, false}},
        {"T and P that are no whole number", "approach-minutes=ten\ntrack-minutes=30.5\n", defaults},
        {"mute that is neither yes nor no", "mute=on\n", defaults},
    };
    for (const auto& row : rows)
        EXPECT_EQ(parseViewerSettings(row.text), row.expected) << row.name;
    const ViewerSettings all = rows[1].expected;
    EXPECT_EQ(parseViewerSettings(viewerSettingsText(all)), all);
}

// A store that cannot be written says why, as the main window's settings do.
TEST(ViewerSettings, AStoreThatCannotBeWrittenGivesItsReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("file")), "a file where a folder would be");
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("folder/settings.conf")));
    const struct {
        const char* name;
        QString path;
        const char* reason;  // how it starts
    } rows[] = {
        {"a file in place of the folder", dir.filePath(QStringLiteral("file/settings.conf")), "Cannot make the folder"},
        {"a folder in place of the file", dir.filePath(QStringLiteral("folder/settings.conf")), "Cannot"},
    };
    for (const auto& row : rows) {
        const std::optional<Failure> failure = storeViewerSettings(ViewerSettings{}, row.path);
        ASSERT_TRUE(failure) << row.name;
        EXPECT_TRUE(std::string_view(failure->what()).starts_with(row.reason)) << row.name << ": " << failure->what();
        EXPECT_NE(std::string_view(failure->what()).find("settings"), std::string_view::npos) << failure->what();
    }
    const QString path = dir.filePath(QStringLiteral("new folder/settings.conf"));
    EXPECT_EQ(storeViewerSettings(ViewerSettings{}, path), std::nullopt);
    EXPECT_EQ(loadViewerSettings(path), ViewerSettings{});
}

TEST_F(ViewerTest, TheSettingsFileKeepsTheFolderTheWindowAndTheSize)
{
    start();
    show();
    viewer_->resize(1300, 900);
    auto* splitter = viewer_->findChild<QSplitter*>("viewsAndTables");
    ASSERT_NE(splitter, nullptr);
    splitter->setSizes({420, 400});
    const QList<int> panes = splitter->sizes();
    viewer_->close();
    ViewerSettings kept = loadViewerSettings(settingsPath());
    EXPECT_EQ(kept.panes, QSize(panes[0], panes[1]));
    EXPECT_EQ(kept.folder, archive_);
    EXPECT_EQ(kept.window, (TimeWindow{nightWindow.from, nightWindow.to}));
    EXPECT_EQ(kept.size, QSize(1300, 900));
    // Never the main window's settings file.
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("config/lastconfig.npy"))));

    // A new viewer opens what was shown last, at the size it had.
    delete viewer_.data();
    start(std::nullopt);
    EXPECT_EQ(viewer_->size(), QSize(1300, 900));
    ASSERT_TRUE(viewer_->openLast());
    ASSERT_TRUE(waitForRead());
    EXPECT_EQ(viewer_->range().window(), nightWindow);
    // Compared showing the same window: the message line beneath, wrapped
    // by its length in the system's font, takes its share of the height.
    EXPECT_EQ(viewer_->findChild<QSplitter*>("viewsAndTables")->sizes(), panes);

    // A damaged file, or none at all: the defaults, and nothing to open.
    writeFile(settingsPath(), QByteArray("\x00\xff garbage=\n", 12));
    EXPECT_EQ(loadViewerSettings(settingsPath()), ViewerSettings{});
    EXPECT_EQ(loadViewerSettings(dir_.filePath(QStringLiteral("none"))), ViewerSettings{});
    delete viewer_.data();
    start();
    EXPECT_FALSE(viewer_->openLast());
}

// The rule beside the tables: the defaults at first; R typed in counts the
// stops again by it, over the window read again, and is kept; a part given
// on the command line stands over the kept one.
TEST_F(ViewerTest, TheStopRuleBesideTheTablesCountsThemAndIsKept)
{
    start();
    show();
    auto* radius = viewer_->findChild<QDoubleSpinBox*>("radius");
    auto* wait = viewer_->findChild<QSpinBox*>("waitMinutes");
    auto* gap = viewer_->findChild<QSpinBox*>("gapMinutes");
    ASSERT_TRUE(radius && wait && gap);
    EXPECT_EQ(viewer_->tables().tabs()->cornerWidget(Qt::TopRightCorner), viewer_->findChild<QWidget*>("rule"));
    EXPECT_EQ(radius->text() + u' ' + wait->text() + u' ' + gap->text(), QStringLiteral("18.52 km 30 min 5 min"));
    EXPECT_EQ(viewer_->tables().stops().rowCount(), 1);

    // Flashes at 5 km or closer: 3.5 km at 22:50 and 5 km at 00:05, more than W apart.
    radius->setFocus();
    radius->selectAll();
    QTest::keyClicks(radius, QStringLiteral("5"));
    EXPECT_EQ(viewer_->rule().radiusKm, defaultStopRadiusKm);
    QTest::keyClick(radius, Qt::Key_Return);
    EXPECT_EQ(viewer_->rule(), (SafetyRule{5, 30, 5}));
    ASSERT_TRUE(viewer_->reading());
    ASSERT_TRUE(waitForRead());
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer_->tables().stops().rowCount() == 2; }, 10000));
    const QStringList rows = viewer_->tables().stops().csvText().split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(rows.value(1).section(u',', 1, 3), QStringLiteral("2014-03-04 22:50:00,2014-03-04 22:50:00,2014-03-04 23:20:00"));
    EXPECT_EQ(rows.value(2).section(u',', 1, 3), QStringLiteral("2014-03-05 00:05:00,2014-03-05 00:05:00,2014-03-05 00:35:00"));
    EXPECT_EQ(loadViewerSettings(settingsPath()).rule, (SafetyRule{5, 30, 5}));

    delete viewer_.data();
    start();
    EXPECT_EQ(viewer_->rule(), (SafetyRule{5, 30, 5}));
    EXPECT_EQ(viewer_->findChild<QDoubleSpinBox*>("radius")->text(), QStringLiteral("5.00 km"));
    delete viewer_.data();
    start(QSize(1400, 950), RuleOptions{std::nullopt, 3, std::nullopt});
    EXPECT_EQ(viewer_->rule(), (SafetyRule{5, 3, 5}));
    EXPECT_EQ(viewer_->findChild<QSpinBox*>("waitMinutes")->text(), QStringLiteral("3 min"));
}

// The track's T and P beside the rule: the defaults at first; T typed in is
// kept; a part given on the command line stands over the kept one.
TEST_F(ViewerTest, TheTracksTAndPBesideTheRuleAreKept)
{
    start();
    show();
    auto* approach = viewer_->findChild<QSpinBox*>("approachMinutes");
    auto* track = viewer_->findChild<QSpinBox*>("trackMinutes");
    ASSERT_TRUE(approach && track);
    EXPECT_EQ(approach->text() + u' ' + track->text(), QStringLiteral("15 min 30 min"));
    EXPECT_EQ(approach->accessibleName(), QStringLiteral("Approach"));
    approach->setFocus();
    approach->selectAll();
    QTest::keyClicks(approach, QStringLiteral("10"));
    QTest::keyClick(approach, Qt::Key_Return);
    EXPECT_EQ(viewer_->track(), (TrackRule{30, 10}));
    EXPECT_EQ(loadViewerSettings(settingsPath()).track, (TrackRule{30, 10}));

    delete viewer_.data();
    start(QSize(1400, 950), RuleOptions{std::nullopt, std::nullopt, std::nullopt, std::nullopt, 60});
    EXPECT_EQ(viewer_->track(), (TrackRule{60, 10}));
    EXPECT_EQ(viewer_->findChild<QSpinBox*>("approachMinutes")->text(), QStringLiteral("10 min"));
    EXPECT_EQ(viewer_->findChild<QSpinBox*>("trackMinutes")->text(), QStringLiteral("60 min"));
}

TEST(ViewerOptions, TheStopRuleAsKepPlotTakesIt)
{
    const CalendarTime now{2014, 3, 5, 10, 17, 42};
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        RuleOptions rule;
        std::string error;
    } rows[] = {
        {"none", {}, {}, ""},
        {"all three", {"--radius", "9.26", "--wait-minutes", "15", "--gap-minutes", "2"}, {9.26, 15, 2}, ""},
        {"the wait alone", {"--wait-minutes", "3"}, {std::nullopt, 3, std::nullopt}, ""},
        {"with a window", {"--last", "24h", "--gap-minutes", "1440"}, {std::nullopt, std::nullopt, 1440}, ""},
        {"a radius of 0", {"--radius", "0"}, {}, "\"0\" is no value for --radius: give a distance in km above 0"},
        {"a radius in words", {"--radius", "far"}, {}, "\"far\" is no value for --radius: give a distance in km above 0"},
        {"a wait of 0", {"--wait-minutes", "0"}, {}, "\"0\" is no value for --wait-minutes"},
        {"a gap too long", {"--gap-minutes", "1441"}, {}, "\"1441\" is no value for --gap-minutes"},
        {"a gap that is no whole number", {"--gap-minutes", "5.0"}, {}, "\"5.0\" is no value for --gap-minutes"},
        {"twice", {"--radius", "5", "--radius", "6"}, {}, "the option --radius is given twice"},
        {"no value", {"--wait-minutes"}, {}, "the option --wait-minutes needs a value"},
        {"the track's T and P", {"--approach-minutes", "10", "--track-minutes", "60"},
         {std::nullopt, std::nullopt, std::nullopt, 10, 60}, ""},
        {"the shortest approach and the longest track", {"--approach-minutes", "1", "--track-minutes", "180"},
         {std::nullopt, std::nullopt, std::nullopt, 1, 180}, ""},
        {"an approach of 0", {"--approach-minutes", "0"}, {}, "\"0\" is no value for --approach-minutes"},
        {"an approach too long", {"--approach-minutes", "121"}, {}, "\"121\" is no value for --approach-minutes"},
        {"a track too short", {"--track-minutes", "14"}, {}, "\"14\" is no value for --track-minutes"},
        {"a track in words", {"--track-minutes", "half"}, {}, "\"half\" is no value for --track-minutes"},
        {"the track twice", {"--track-minutes", "30", "--track-minutes", "40"}, {},
         "the option --track-minutes is given twice"},
    };
    for (const auto& row : rows) {
        const ViewerCommand command = parseViewerArguments(row.arguments, now);
        EXPECT_EQ(command.error, row.error) << row.name;
        if (row.error.empty()) {
            EXPECT_EQ(command.rule.over({}), row.rule.over({})) << row.name;
            EXPECT_EQ(command.rule.overTrack({}), row.rule.overTrack({})) << row.name;
        }
    }
}

TEST(ViewerOptions, TheWindowAsKepPlotTakesIt)
{
    const CalendarTime now{2014, 3, 5, 10, 17, 42};
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::optional<QString> folder;
        std::optional<TimeWindow> window;
        std::string error;  // part of it
    } rows[] = {
        {"nothing", {}, std::nullopt, std::nullopt, ""},
        {"folder alone", {"--archive", "/a"}, "/a", std::nullopt, ""},
        {"yesterday", {"--archive", "/a", "--day", "yesterday"}, "/a",
         TimeWindow{at(2014, 3, 4, 0, 0), at(2014, 3, 5, 0, 0)}, ""},
        {"a date", {"--day", "2014-03-06"}, std::nullopt, TimeWindow{at(2014, 3, 6, 0, 0), at(2014, 3, 7, 0, 0)}, ""},
        {"last 90 minutes", {"--last", "90m"}, std::nullopt, TimeWindow{at(2014, 3, 5, 8, 47), at(2014, 3, 5, 10, 17)},
         ""},
        {"start and end", {"--start", "2014 03 04 20 00", "--end", "2014 03 05 04 00"}, std::nullopt,
         TimeWindow{at(2014, 3, 4, 20, 0), at(2014, 3, 5, 4, 0)}, ""},
        {"start alone", {"--start", "2014 03 04 20 00"}, std::nullopt, std::nullopt, "both --start and --end"},
        {"two ways", {"--day", "today", "--last", "24h"}, std::nullopt, std::nullopt, "one way only"},
        {"two-digit year", {"--start", "14 03 04 20 00", "--end", "14 03 05 04 00"}, std::nullopt, std::nullopt,
         "1900 to 2099"},
        {"four numbers", {"--start", "2014 03 04 20", "--end", "2014 03 05 04 00"}, std::nullopt, std::nullopt,
         "five whole numbers"},
        {"end before start", {"--start", "2014 03 05 20 00", "--end", "2014 03 05 04 00"}, std::nullopt, std::nullopt,
         "after its start"},
        {"bad day", {"--day", "tomorrow"}, std::nullopt, std::nullopt, "--day takes"},
        {"unknown", {"--output", "/x"}, std::nullopt, std::nullopt, "unknown option \"--output\""},
        {"no value", {"--archive"}, std::nullopt, std::nullopt, "needs a value"},
        {"twice", {"--archive", "/a", "--archive", "/b"}, std::nullopt, std::nullopt, "given twice"},
    };
    for (const auto& row : rows) {
        const ViewerCommand command = parseViewerArguments(row.arguments, now);
        if (!row.error.empty()) {
            EXPECT_NE(command.error.find(row.error), std::string::npos) << row.name << ": " << command.error;
            continue;
        }
        EXPECT_EQ(command.error, "") << row.name;
        EXPECT_EQ(command.folder, row.folder) << row.name;
        EXPECT_EQ(command.window, row.window) << row.name;
    }
}

} // namespace
} // namespace kep::test
