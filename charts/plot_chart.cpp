#include "charts/plot_chart.h"

#include "charts/chart_file.h"
#include "chart_render.h"
#include "charts/chart_style.h"

#include <qcustomplot.h>

namespace kep {

PlotChart::PlotChart(QSize canvas) : plot_(std::make_unique<QCustomPlot>()), canvas_(canvas)
{
    preparePlot(*plot_, canvas_);
}

PlotChart::~PlotChart() = default;

QImage PlotChart::render()
{
    return renderCanvas(*plot_, canvas_);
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
