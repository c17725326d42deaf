// SPDX-License-Identifier: GPL-3.0-or-later
#include "explorer/chart_canvas.h"

#include "explorer/reading_text.h"

#include "charts/chart_factory.h"

#include <qcustomplot.h>

#include <QHelpEvent>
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
// What one notch does to the visible range: a fifth less, or a quarter more.
constexpr double zoomPerNotch = 0.8;
// How near the pointer, in screen pixels, a mark has to be to tell its reading.
constexpr double hoverRadius = 6;

// Whether anything is drawn on the transparent `image` outside `frame`.
bool drawnOutside(const QImage& image, const QRect& frame)
{
    const auto anyDrawn = [](const QRgb* row, int from, int to) {
        return std::any_of(row + from, row + to, [](QRgb pixel) { return qAlpha(pixel) != 0; });
    };
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (y < frame.top() || y > frame.bottom()) {
            if (anyDrawn(row, 0, width))
                return true;
        } else if (anyDrawn(row, 0, std::clamp(frame.left(), 0, width))
                   || anyDrawn(row, std::clamp(frame.right() + 1, 0, width), width)) {
            return true;
        }
    }
    return false;
}

} // namespace

ChartCanvas::ChartCanvas(const DrawnChart& drawn, QWidget* parent)
    : QWidget(parent), drawn_(drawn), chart_(drawAgain(drawn)), window_{drawn.t_start, drawn.t_end}, view_(window_)
{
    setObjectName(QStringLiteral("chart"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (const QCPAxis* distance = chart_->distanceAxis())
        fullTop_ = distance->range().upper;
    // The first drawing is the chart's file as the action wrote it.
    renderIfStale();
    frame_ = PlotChart::fileBox(image_);
}

ChartCanvas::~ChartCanvas() = default;

std::optional<double> ChartCanvas::distanceTop() const
{
    if (const QCPAxis* distance = chart_->distanceAxis())
        return distance->range().upper;
    return std::nullopt;
}

void ChartCanvas::showTime(TimeRange range)
{
    if (range == view_)
        return;
    view_ = range;
    chart_->showTime(range.from, range.to);
    changed();
}

void ChartCanvas::zoomTime(double anchor, double factor)
{
    showTime(zoomedRange(view_, anchor, factor, window_));
}

void ChartCanvas::zoomDistance(double factor)
{
    if (const std::optional<double> top = distanceTop())
        showTop(zoomedTop(*top, factor, fullTop_));
}

void ChartCanvas::panBy(double share)
{
    showTime(pannedRange(view_, share * static_cast<double>(view_.seconds()), window_));
}

void ChartCanvas::restore()
{
    showTime(window_);
    if (distanceTop())
        showTop(fullTop_);
}

void ChartCanvas::showTop(double top)
{
    QCPAxis* distance = chart_->distanceAxis();
    if (distance->range().upper == top)
        return;
    distance->setRangeUpper(top);
    changed();
}

void ChartCanvas::changed()
{
    stale_ = true;
    update();
    emit viewChanged();
}

void ChartCanvas::renderIfStale()
{
    if (!stale_)
        return;
    chart_->render(image_);
    stale_ = false;
    // Longer labels may reach beyond what the first drawing covered.
    if (!frame_.isNull() && drawnOutside(image_, frame_)) {
        frame_ |= PlotChart::fileBox(image_);
        updateGeometry();
    }
}

double ChartCanvas::scale() const
{
    // At the file's own size when there is room, smaller when there is not.
    return std::min({1.0, width() / double(frame_.width()), height() / double(frame_.height())});
}

QPointF ChartCanvas::widgetPoint(QPointF canvasPixel) const
{
    const double s = scale();
    const QPointF origin((width() - frame_.width() * s) / 2, (height() - frame_.height() * s) / 2);
    return origin + (canvasPixel - QPointF(frame_.topLeft())) * s;
}

QPointF ChartCanvas::canvasPixel(QPointF widgetPoint) const
{
    const double s = scale();
    const QPointF origin((width() - frame_.width() * s) / 2, (height() - frame_.height() * s) / 2);
    return (widgetPoint - origin) / s + QPointF(frame_.topLeft());
}

QSize ChartCanvas::sizeHint() const
{
    return frame_.size();
}

void ChartCanvas::paintEvent(QPaintEvent*)
{
    renderIfStale();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const double s = scale();
    if (s < 1)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF topLeft = widgetPoint(frame_.topLeft());
    painter.drawImage(QRectF(topLeft, QSizeF(frame_.size()) * s), image_, QRectF(frame_));
}

void ChartCanvas::wheelEvent(QWheelEvent* event)
{
    const double notches = event->angleDelta().y() / wheelNotch;
    if (notches == 0) {
        event->ignore();
        return;
    }
    const double factor = std::pow(zoomPerNotch, notches);
    renderIfStale();
    if (event->modifiers() & Qt::ControlModifier) {
        zoomDistance(factor);
    } else {
        const double anchor = chart_->timeAxis().pixelToCoord(canvasPixel(event->position()).x());
        zoomTime(anchor, factor);
    }
    event->accept();
}

void ChartCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    renderIfStale();
    dragFrom_ = canvasPixel(event->position());
    dragStart_ = view_;
    setCursor(Qt::ClosedHandCursor);
}

void ChartCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragFrom_ || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    // The time under the pointer follows it: dragging right shows earlier readings.
    const double pixels = canvasPixel(event->position()).x() - dragFrom_->x();
    const double secondsPerPixel = dragStart_.seconds() / std::max(1, chart_->timeAxis().axisRect()->width());
    showTime(pannedRange(dragStart_, -pixels * secondsPerPixel, window_));
}

void ChartCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    dragFrom_.reset();
    unsetCursor();
}

void ChartCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    restore();
}

bool ChartCanvas::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    renderIfStale();
    const std::optional<MarkHit> hit = chart_->markNear(canvasPixel(help->pos()), hoverRadius / scale());
    if (hit)
        QToolTip::showText(help->globalPos(), readingText(*drawn_.series, drawn_.kind, *hit), this);
    else
        QToolTip::hideText();
    return true;
}

} // namespace kep
