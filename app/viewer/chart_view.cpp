// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/chart_view.h"

#include "viewer/reading_text.h"

#include <qcustomplot.h>

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <exception>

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

ChartView::ChartView(VisibleRange& range, ChartKind kind, const QString& placeholder, QWidget* parent)
    : QWidget(parent), range_(range), kind_(kind), placeholder_(placeholder)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(&range_, &VisibleRange::changed, this, &ChartView::showRange);
    if (timeView())
        connect(&range_, &VisibleRange::pointerChanged, this, qOverload<>(&QWidget::update));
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
    invalidate();
}

void ChartView::clearChart(const QString& placeholder)
{
    chart_.reset();
    series_.reset();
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
    update();
}

void ChartView::setPlotLeft(int left)
{
    if (left == plotLeft_)
        return;
    plotLeft_ = left;
    invalidate();
}

PlotChart::ScreenFit ChartView::fit() const
{
    return chart_ ? chart_->screenFit(size()) : PlotChart::ScreenFit{size(), 1, {}};
}

bool ChartView::needsDrawing() const
{
    return chart_ && (stale_ || image_.size() != (QSizeF(size()) * devicePixelRatioF()).toSize());
}

std::vector<ChartView*> ChartView::staleViews()
{
    std::vector<ChartView*> stale;
    if (needsDrawing())
        stale.push_back(this);
    for (ChartView* view : drawnTogether_) {
        if (view != this && view->needsDrawing())
            stale.push_back(view);
    }
    return stale;
}

void ChartView::askForPlotLeft()
{
    const int needed = chart_->plotArea().left();
    if (timeView() && needed > plotLeft_)
        emit plotLeftNeeded(needed);
}

void ChartView::renderIfStale()
{
    // The time views line up their plot areas before they are drawn: laid
    // out (which draws nothing), each asks for the left edge its labels
    // need, which may leave the other one to be drawn too.
    for (ChartView* view : staleViews()) {
        view->chart_->setPlotLeft(view->plotLeft_);
        view->chart_->layOut(view->size());
        view->askForPlotLeft();
    }
    const std::vector<ChartView*> stale = staleViews();
    if (stale.empty())
        return;
    drawAtOnce(stale);
    for (ChartView* view : stale)
        view->stale_ = false;
    for (ChartView* view : stale)
        view->askForPlotLeft();
}

void ChartView::drawAtOnce(const std::vector<ChartView*>& views)
{
    // Read on this thread: the widgets' geometry belongs to it.
    struct Drawing {
        ChartView* view;
        QSize size;
        qreal ratio;
        std::exception_ptr failure;
    };
    std::vector<Drawing> drawings;
    for (ChartView* view : views)
        drawings.push_back({view, view->size(), view->devicePixelRatioF(), nullptr});
    work_->atOnce(drawings.size(), [&drawings](std::size_t i) {
        Drawing& drawing = drawings[i];
        try {
            PlotChart& chart = *drawing.view->chart_;
            chart.setPlotLeft(drawing.view->plotLeft_);
            chart.paint(drawing.view->image_, drawing.size, drawing.ratio);
        } catch (...) {
            drawing.failure = std::current_exception();
        }
    });
    for (const Drawing& drawing : drawings) {
        if (drawing.failure)
            std::rethrow_exception(drawing.failure);
    }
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
    if (!chart_) {
        painter.fillRect(rect(), Qt::white);
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, placeholder_);
    } else {
        painter.drawImage(QPointF(0, 0), image_);
    }
    if (chart_ && timeView() && range_.pointer()) {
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
