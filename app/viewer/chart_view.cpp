// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/chart_view.h"

#include "viewer/reading_text.h"
#include "viewer/view_group.h"

#include <qcustomplot.h>

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kep {

namespace {

// One notch of a mouse wheel: 120 eighths of a degree.
constexpr double wheelNotch = 120;
// What one notch or a zoom key does to the visible range: a fifth less, or a quarter more.
constexpr double zoomIn = 0.8;
constexpr double zoomOut = 1.25;
// How far an arrow key moves the visible range: a tenth of it.
constexpr double keyPanShare = 0.1;
// How near the pointer, in view pixels, a mark has to be to tell its reading.
constexpr double hoverRadius = 6;

const QColor crosshairColour(0x20, 0x20, 0x20, 0xA0);

} // namespace

ChartView::ChartView(VisibleRange& range, ViewGroup& group, ChartKind kind, const QString& placeholder,
                     QWidget* parent)
    : QWidget(parent), range_(range), group_(group), kind_(kind), placeholder_(placeholder)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(&range_, &VisibleRange::changed, this, &ChartView::showRange);
    if (timeView())
        connect(&range_, &VisibleRange::pointerChanged, this, qOverload<>(&QWidget::update));
    group_.add(this);
}

ChartView::~ChartView() = default;

void ChartView::setChart(std::unique_ptr<PlotChart> chart, SharedSeries series)
{
    chart_ = std::move(chart);
    series_ = std::move(series);
    chart_->useScreenLook();
    chart_->showTime(range_.shown().from, range_.shown().to);
    fullTop_ = chart_->distanceAxis() ? chart_->distanceAxis()->range().upper : 0;
    plotLeft_ = 0;
    naturalLeft_.reset();
    invalidate();
}

void ChartView::clearChart(const QString& placeholder)
{
    chart_.reset();
    series_.reset();
    naturalLeft_.reset();
    placeholder_ = placeholder;
    invalidate();
}

std::optional<double> ChartView::distanceTop() const
{
    if (chart_ && chart_->distanceAxis())
        return chart_->distanceAxis()->range().upper;
    return std::nullopt;
}

void ChartView::zoomDistance(double factor)
{
    if (const std::optional<double> top = distanceTop())
        showTop(zoomedTop(*top, factor, fullTop_));
}

void ChartView::showTop(double top)
{
    QCPAxis* distance = chart_->distanceAxis();
    if (distance->range().upper == top)
        return;
    distance->setRangeUpper(top);
    naturalLeft_.reset();
    invalidate();
}

void ChartView::restore()
{
    range_.showAll();
    if (distanceTop())
        showTop(fullTop_);
}

void ChartView::showRange(TimeRange range)
{
    if (!chart_)
        return;
    chart_->showTime(range.from, range.to);
    invalidate();
}

void ChartView::invalidate()
{
    stale_ = true;
    notice_.clear();
    update();
}

void ChartView::setPlotLeft(int left)
{
    if (left == plotLeft_)
        return;
    plotLeft_ = left;
    invalidate();
}

void ChartView::shadeTimes(const std::vector<TimeWindow>& spans)
{
    if (!chart_)
        return;
    chart_->shadeTimes(spans);
    invalidate();
}

PlotChart::ScreenFit ChartView::fit() const
{
    return chart_ ? chart_->screenFit(size()) : PlotChart::ScreenFit{size(), 1, {}};
}

QSize ChartView::deviceSize() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

bool ChartView::needsDrawing() const
{
    return chart_ && (stale_ || drawnAt_ != deviceSize());
}

std::optional<int> ChartView::layOut()
{
    chart_->setPlotLeft(plotLeft_);
    chart_->layOut(size());
    return leftNeeded();
}

std::optional<int> ChartView::leftNeeded() const
{
    if (!chart_ || !timeView())
        return std::nullopt;
    return chart_->plotArea().left();
}

std::optional<int> ChartView::naturalLeft()
{
    if (!chart_ || !timeView())
        return std::nullopt;
    // The labels on the left change with the chart, the distance axis and the size, not with the time shown.
    if (!naturalLeft_ || naturalAt_ != size()) {
        chart_->setPlotLeft(0);
        chart_->layOut(size());
        naturalLeft_ = chart_->plotArea().left();
        naturalAt_ = size();
        // Laid out as drawn again: the axes' coordinates map to the picture shown.
        chart_->setPlotLeft(plotLeft_);
        chart_->layOut(size());
    }
    return naturalLeft_;
}

ChartView::Canvas ChartView::canvas() const
{
    return {chart_.get(), size(), devicePixelRatioF(), plotLeft_};
}

void ChartView::showPicture(QImage picture)
{
    picture_ = std::move(picture);
    notice_.clear();
    drawnAt_ = deviceSize();
    stale_ = false;
}

void ChartView::showNotice(const QString& notice)
{
    picture_ = QImage();
    notice_ = notice;
    drawnAt_ = deviceSize();
    stale_ = false;
}

void ChartView::renderIfStale()
{
    group_.drawStale();
}

std::optional<double> ChartView::xOfTime(Instant t)
{
    if (!chart_)
        return std::nullopt;
    renderIfStale();
    const double x = chart_->timeAxis().coordToPixel(static_cast<double>(t.seconds));
    return fit().windowPoint(QPointF(x, 0)).x();
}

std::optional<Instant> ChartView::timeAtX(double x)
{
    if (!chart_ || !timeView())
        return std::nullopt;
    renderIfStale();
    const QRect area = chart_->plotArea();
    const double chartX = fit().chartPoint(QPointF(x, 0)).x();
    if (chartX < area.left() || chartX > area.right())
        return std::nullopt;
    return Instant{std::llround(chart_->timeAxis().pixelToCoord(chartX))};
}

double ChartView::secondsPerPixel()
{
    if (!chart_)
        return 0;
    renderIfStale();
    const double pixels = std::max(1.0, chart_->timeAxis().axisRect()->width() * fit().scale);
    return static_cast<double>(range_.shown().seconds()) / pixels;
}

QSize ChartView::sizeHint() const
{
    return timeView() ? QSize(900, 320) : QSize(480, 440);
}

QSize ChartView::minimumSizeHint() const
{
    return QSize(240, 180);
}

void ChartView::paintEvent(QPaintEvent*)
{
    renderIfStale();
    QPainter painter(this);
    const bool drawn = chart_ && notice_.isEmpty();
    if (!drawn) {
        painter.fillRect(rect(), Qt::white);
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, chart_ ? notice_ : placeholder_);
    } else {
        painter.drawImage(QPointF(0, 0), picture_);
    }
    if (drawn && timeView() && range_.pointer()) {
        const PlotChart::ScreenFit where = fit();
        const QRect area = chart_->plotArea();
        const double x = *xOfTime(*range_.pointer());
        painter.setPen(QPen(crosshairColour, 1, Qt::DashLine));
        painter.drawLine(QPointF(x, where.windowPoint(area.topLeft()).y()),
                         QPointF(x, where.windowPoint(area.bottomLeft()).y()));
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void ChartView::wheelEvent(QWheelEvent* event)
{
    const double notches = event->angleDelta().y() / wheelNotch;
    if (notches == 0 || !chart_) {
        event->ignore();
        return;
    }
    const double factor = std::pow(zoomIn, notches);
    if (event->modifiers() & Qt::ControlModifier) {
        zoomDistance(factor);
    } else if (const std::optional<Instant> anchor = timeAtX(event->position().x())) {
        range_.zoom(static_cast<double>(anchor->seconds), factor);
    } else {
        range_.zoomAtCentre(factor);
    }
    event->accept();
}

void ChartView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !chart_ || !timeView())
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    dragFrom_ = event->position();
    dragStart_ = range_.shown();
    setCursor(Qt::ClosedHandCursor);
}

void ChartView::mouseMoveEvent(QMouseEvent* event)
{
    if (dragFrom_ && (event->buttons() & Qt::LeftButton)) {
        // The time under the pointer follows it: dragging right shows earlier readings.
        const double pixels = event->position().x() - dragFrom_->x();
        const double perPixel = static_cast<double>(dragStart_.seconds())
                                / std::max(1.0, chart_->timeAxis().axisRect()->width() * fit().scale);
        range_.show(pannedRange(dragStart_, -pixels * perPixel, range_.window()));
    }
    if (timeView())
        range_.setPointer(timeAtX(event->position().x()));
    QWidget::mouseMoveEvent(event);
}

void ChartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragFrom_)
        return QWidget::mouseReleaseEvent(event);
    dragFrom_.reset();
    unsetCursor();
}

void ChartView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    restore();
}

void ChartView::leaveEvent(QEvent* event)
{
    if (timeView())
        range_.setPointer(std::nullopt);
    QWidget::leaveEvent(event);
}

void ChartView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: range_.zoomAtCentre(zoomIn); break;
    case Qt::Key_Minus: range_.zoomAtCentre(zoomOut); break;
    case Qt::Key_Left: range_.panBy(-keyPanShare); break;
    case Qt::Key_Right: range_.panBy(keyPanShare); break;
    case Qt::Key_Up: zoomDistance(zoomIn); break;
    case Qt::Key_Down: zoomDistance(zoomOut); break;
    case Qt::Key_Home: restore(); break;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        if (!timeView())
            return QWidget::keyPressEvent(event);
        // Shift+[ reads as { on most layouts.
        emit cursorStepAsked(event->key() == Qt::Key_BracketLeft || event->key() == Qt::Key_BraceLeft ? -1 : 1,
                             event->key() == Qt::Key_BraceLeft || event->key() == Qt::Key_BraceRight
                                 || (event->modifiers() & Qt::ShiftModifier));
        break;
    default: return QWidget::keyPressEvent(event);
    }
    event->accept();
}

bool ChartView::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !chart_)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    renderIfStale();
    const PlotChart::ScreenFit where = fit();
    const std::optional<MarkHit> hit = chart_->markNear(where.chartPoint(help->pos()), hoverRadius / where.scale);
    if (hit) {
        QToolTip::showText(help->globalPos(), readingText(*series_, kind_, *hit), this);
        return true;
    }
    // Off every mark: the keys of the view.
    return QWidget::event(event);
}

} // namespace kep
