// SPDX-License-Identifier: GPL-3.0-or-later
#include "explorer_fixture.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <stdexcept>

namespace kep::test {

Instant at(int year, int month, int day, int hour, int minute, int second)
{
    const std::optional<Instant> t = instantOf({year, month, day, hour, minute, second});
    if (!t)
        throw std::invalid_argument("bad test instant");
    return *t;
}

ArchiveSeries warningSeries(const std::vector<Warning>& readings)
{
    ArchiveSeries series;
    for (const Warning& r : readings) {
        ++series.readingCount;
        series.datelist.push_back(r.t);
        series.warning_indi.push_back(r.level);
        series.warning_flag.push_back(r.flag);
    }
    return series;
}

ArchiveSeries flashSeries(const std::vector<Flash>& readings)
{
    ArchiveSeries series;
    for (const Flash& r : readings) {
        ++series.readingCount;
        series.largestDistance = std::max(series.largestDistance.value_or(r.distance[0]), r.distance[0]);
        series.datelist.push_back(r.t);
        std::vector<double>* distances[] = {&series.distance, &series.distance2, &series.distance3, &series.distance4};
        std::vector<double>* directions[] = {&series.direction, &series.direction2, &series.direction3,
                                             &series.direction4};
        for (std::size_t slot = 0; slot < 4; ++slot) {
            distances[slot]->push_back(r.distance[slot]);
            directions[slot]->push_back(r.direction[slot]);
        }
    }
    return series;
}

void ExplorerTest::TearDown()
{
    QToolTip::hideText();
    delete explorer_.data();
}

DrawnChart ExplorerTest::drawn(ChartKind kind, ArchiveSeries series, Instant t_start, Instant t_end,
                               const QString& fileName, FlashChartOptions options) const
{
    return {kind, std::make_shared<const ArchiveSeries>(std::move(series)), t_start, t_end, options,
            dir_.filePath(fileName), /*Ilocval=*/QString()};
}

ChartExplorer& ExplorerTest::open(const DrawnChart& chart)
{
    explorer_ = new ChartExplorer(chart);
    explorer_->resize(explorer_->sizeHint().expandedTo(QSize(1300, 1000)));
    explorer_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(explorer_));
    canvas().renderIfStale();
    return *explorer_;
}

QPointF ExplorerTest::markPoint(int panel, double x, double y)
{
    canvas().renderIfStale();
    const QCPAxisRect* rect = canvas().chart().plot().axisRects().at(panel);
    return canvas().widgetPoint(
        QPointF(rect->axis(QCPAxis::atBottom)->coordToPixel(x), rect->axis(QCPAxis::atLeft)->coordToPixel(y)));
}

QPointF ExplorerTest::timePoint(Instant t)
{
    canvas().renderIfStale();
    const QCPAxis& time = canvas().chart().timeAxis();
    return canvas().widgetPoint(
        QPointF(time.coordToPixel(static_cast<double>(t.seconds)), time.axisRect()->rect().center().y()));
}

void ExplorerTest::wheel(QPointF at, int angle, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(at, canvas().mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas(), &event);
}

void ExplorerTest::key(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(explorer_.data(), Qt::Key(key), modifiers);
}

std::optional<QString> ExplorerTest::tooltipAt(QPointF at)
{
    // A hidden tooltip lingers a moment before it goes.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
        ADD_FAILURE() << "the last tooltip stays";
    QHelpEvent event(QEvent::ToolTip, at.toPoint(), canvas().mapToGlobal(at.toPoint()));
    QApplication::sendEvent(&canvas(), &event);
    if (!QToolTip::isVisible())
        return std::nullopt;
    return QToolTip::text();
}

} // namespace kep::test

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
