// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer_fixture.h"

#include "test_support/archive_files.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kep::test {

const TimeRange nightWindow{at(2014, 3, 4, 20, 0), at(2014, 3, 5, 4, 0)};

namespace {

// Readings every five minutes of one day from `from` to `to` (minutes after
// midnight, both included), at the level `levelAt` gives; flashes as given.
std::vector<ArchiveLine> readings(const std::string& date, int from, int to, const std::function<int(int)>& levelAt,
                                  const std::map<int, std::pair<std::string, std::string>>& flashes)
{
    std::vector<ArchiveLine> lines;
    for (int minute = from; minute <= to; minute += 5) {
        const std::string time = (minute / 60 < 10 ? "0" : "") + std::to_string(minute / 60) + ':'
                                 + (minute % 60 < 10 ? "0" : "") + std::to_string(minute % 60) + ":00";
        ArchiveLine line;
        line.date = date;
        line.time = time;
        line.level = std::to_string(levelAt(minute));
        if (const auto flash = flashes.find(minute); flash != flashes.end()) {
            line.distance[0] = flash->second.first;
            line.direction[0] = flash->second.second;
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace

void ViewerTest::SetUp()
{
    archive_ = dir_.filePath(QStringLiteral("archive"));
    ASSERT_TRUE(QDir().mkpath(archive_));
    const auto h = [](int hour, int minute = 0) { return hour * 60 + minute; };
    writeArchiveFiles(
        archive_,
        {{"KEP_DATA_040314.CSV",
          readings("04/03/14", h(20), h(23, 55),
                   [&](int m) { return m < h(21) ? 0 : m < h(22) ? 1 : m < h(23) ? 2 : 3; },
                   {{h(21, 0), {"4500", "180"}}, {h(22, 30), {"800", "200"}}, {h(22, 50), {"350", "250"}},
                    {h(23, 15), {"1200", "300"}}, {h(23, 40), {"600", "320"}}})},
         {"KEP_DATA_050314.CSV",
          readings("05/03/14", h(0), h(2), [&](int m) { return m <= h(0, 30) ? 3 : m <= h(1, 30) ? 1 : 0; },
                   {{h(0, 5), {"500", "330"}}, {h(1, 0), {"4000", "10"}}})},
         {"KEP_DATA_070314.CSV", readings("07/03/14", h(12), h(12), [](int) { return 0; }, {})}});
}

void ViewerTest::TearDown()
{
    QToolTip::hideText();
    delete viewer_.data();
}

StormViewer& ViewerTest::start(std::optional<QSize> size, const RuleOptions& rule)
{
    viewer_ = new StormViewer({TextEncoding::utf8(), settingsPath(), rule});
    viewer_->setAttribute(Qt::WA_DeleteOnClose, false);
    if (size)
        viewer_->resize(*size);
    viewer_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(viewer_));
    return *viewer_;
}

bool ViewerTest::waitForRead()
{
    const bool ended = QTest::qWaitFor([this] { return !viewer_->reading(); }, 20000);
    // New readings count their tables at once, off the window's thread.
    return ended && QTest::qWaitFor([this] { return !viewer_->readings() || viewer_->tables().tables(); }, 20000);
}

void ViewerTest::show(TimeRange window)
{
    viewer_->open(archive_, {window.from, window.to});
    ASSERT_TRUE(waitForRead()) << viewer_->message().toStdString();
    ASSERT_NE(viewer_->readings(), nullptr) << viewer_->message().toStdString();
}

QPointF ViewerTest::timePoint(ChartView& view, Instant t)
{
    view.renderIfStale();
    const QRect area = view.chart()->plotArea();
    const double y = view.fit().windowPoint(area.center()).y();
    return QPointF(*view.xOfTime(t), y);
}

void ViewerTest::wheel(ChartView& view, QPointF at, int angle, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(at, view.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &event);
}

void ViewerTest::key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget, Qt::Key(key), modifiers);
}

std::optional<QString> ViewerTest::tooltipAt(ChartView& view, QPointF at)
{
    // A hidden tooltip lingers a moment before it goes.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
        ADD_FAILURE() << "the last tooltip stays";
    QHelpEvent event(QEvent::ToolTip, at.toPoint(), view.mapToGlobal(at.toPoint()));
    QApplication::sendEvent(&view, &event);
    if (!QToolTip::isVisible())
        return std::nullopt;
    return QToolTip::text();
}

} // namespace kep::test

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
