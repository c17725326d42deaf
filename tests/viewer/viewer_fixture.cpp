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

void ExplorerTest::TearDown()
{
    QToolTip::hideText();
    delete explorer_.data();
}

DrawnChart ExplorerTest::drawn(ChartKind kind, ArchiveSeries series, Instant t_start, Instant t_end,
                               const QString& fileName, FlashChartOptions options) const
{
    return {kind, std::make_shared<const ArchiveSeries>(std::move(series)), t_start, t_end, options,
            dir_.filePath(fileName), /*Ilocval=*/QString(), {}};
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
