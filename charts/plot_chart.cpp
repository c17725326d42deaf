// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/plot_chart.h"

#include "charts/chart_file.h"
#include "chart_render.h"
#include "charts/chart_style.h"

#include <qcustomplot.h>

#include <QCoreApplication>

namespace kep {

namespace {

// A stop of outdoor work, faintly across the panel.
const QColor shadeColour(0xFF, 0x40, 0x40, 0x30);
const QString shadingLayer = QStringLiteral("shading");

} // namespace

PlotChart::PlotChart(QSize canvas) : plot_(std::make_unique<QCustomPlot>()), canvas_(canvas)
{
    // The new plot has queued a replot of its own on-screen buffers; a chart
    // is only ever drawn through toPainter, and that replot would draw every
    // mark once more, the slow way, at the next pass of the event loop.
    QCoreApplication::removePostedEvents(plot_.get(), QEvent::MetaCall);
    preparePlot(*plot_, canvas_);
}

PlotChart::~PlotChart() = default;

QImage PlotChart::render()
{
    prepareLayout(canvas_);
    return renderCanvas(*plot_, canvas_);
}

void PlotChart::render(QImage& canvas)
{
    prepareLayout(canvas_);
    renderCanvas(*plot_, canvas_, canvas);
}

QRect PlotChart::fileBox(const QImage& rendered)
{
    return trimmedBox(rendered);
}

SaveReport PlotChart::save(const QString& path, ChartFormat format)
{
    prepareLayout(canvas_);
    return writeChartFile(*plot_, canvas_, path, format);
}

SaveReport PlotChart::savePage(const std::vector<std::vector<PlotChart*>>& columns, const QString& path,
                               ChartFormat format, std::optional<QSizeF> paper)
{
    std::vector<std::vector<PagePart>> parts;
    for (const std::vector<PlotChart*>& column : columns) {
        parts.emplace_back();
        for (PlotChart* chart : column) {
            chart->prepareLayout(chart->canvas_);
            parts.back().push_back({chart->plot_.get(), chart->canvas_});
        }
    }
    return writeChartPage(parts, path, format, paper);
}

void PlotChart::showTime(Instant from, Instant to)
{
    shown_ = {from, to};
    applyTime(from, to);
}

void PlotChart::useScreenLook()
{
    if (screenLook_)
        return;
    screenLook_ = true;
    screenLookStarted();
    applyTime(shown_.t_start, shown_.t_end);
}

void PlotChart::dateNewDays()
{
    fileDayMarks_ = DayMarks::beforeNewDay;
    applyTime(shown_.t_start, shown_.t_end);
}

PlotChart::ScreenFit PlotChart::screenFit(QSize size) const
{
    return {size, 1, {}};
}

void PlotChart::prepareLayout(QSize size)
{
    // A chart drawn again and again at one size (every chart file) is laid out by its drawing alone.
    if (plot_->viewport().size() == size)
        return;
    plot_->setViewport(QRect(QPoint(0, 0), size));
    beforeLayout(size);
    layOutPlot(*plot_);
}

void PlotChart::layOut(QSize size)
{
    prepareLayout(screenFit(size).chartSize);
    layOutPlot(*plot_);
}

void PlotChart::paint(QImage& image, QSize size, qreal pixelRatio)
{
    const ScreenFit fit = screenFit(size);
    prepareLayout(fit.chartSize);
    beforePaint();
    const QSize device = (QSizeF(size) * pixelRatio).toSize();
    if (image.size() != device || image.format() != QImage::Format_ARGB32_Premultiplied)
        image = QImage(device, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    QCPPainter painter(&image);
    painter.translate(fit.offset);
    painter.scale(fit.scale, fit.scale);
    plot_->toPainter(&painter, fit.chartSize.width(), fit.chartSize.height());
}

void PlotChart::setPlotLeft(int left)
{
    for (QCPAxisRect* rect : plot_->axisRects()) {
        QMargins margins = rect->minimumMargins();
        margins.setLeft(left);
        rect->setMinimumMargins(margins);
    }
}

QRect PlotChart::plotArea() const
{
    QRect area;
    for (QCPAxisRect* panel : const_cast<PlotChart*>(this)->timePanels())
        area |= panel->rect();
    return area;
}

std::vector<QCPAxisRect*> PlotChart::timePanels()
{
    return {timeAxis().axisRect()};
}

QColor PlotChart::shadingColour()
{
    return shadeColour;
}

void PlotChart::shadeTimes(const std::vector<TimeWindow>& spans)
{
    for (QCPItemRect* band : shading_)
        plot_->removeItem(band);
    shading_.clear();
    if (spans.empty())
        return;
    if (!plot_->layer(shadingLayer))
        plot_->addLayer(shadingLayer, plot_->layer(QStringLiteral("grid")), QCustomPlot::limBelow);
    for (QCPAxisRect* panel : timePanels()) {
        for (const TimeWindow& span : spans) {
            auto* band = new QCPItemRect(plot_.get());
            band->setLayer(shadingLayer);
            band->setClipAxisRect(panel);
            band->setPen(Qt::NoPen);
            band->setBrush(shadeColour);
            for (QCPItemPosition* corner : {band->topLeft, band->bottomRight}) {
                corner->setAxes(panel->axis(QCPAxis::atBottom), panel->axis(QCPAxis::atLeft));
                corner->setAxisRect(panel);
                corner->setTypeX(QCPItemPosition::ptPlotCoords);
                corner->setTypeY(QCPItemPosition::ptAxisRectRatio);
            }
            band->topLeft->setCoords(static_cast<double>(span.t_start.seconds), 0);
            band->bottomRight->setCoords(static_cast<double>(span.t_end.seconds), 1);
            shading_.push_back(band);
        }
    }
}

} // namespace kep
