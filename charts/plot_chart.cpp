// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/plot_chart.h"

#include "charts/chart_file.h"
#include "chart_render.h"
#include "charts/chart_style.h"

#include <qcustomplot.h>

#include <QCoreApplication>

namespace kep {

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
    return renderCanvas(*plot_, canvas_);
}

void PlotChart::render(QImage& canvas)
{
    renderCanvas(*plot_, canvas_, canvas);
}

QRect PlotChart::fileBox(const QImage& rendered)
{
    return trimmedBox(rendered);
}

SaveReport PlotChart::save(const QString& path)
{
    return writeChartFile(*plot_, canvas_, path);
}

} // namespace kep
