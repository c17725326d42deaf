#pragma once
// A chart drawn off screen on a plot of its own, saved on request.

#include "chart_interface/chart_maker.h"

#include <QImage>
#include <QSize>

#include <memory>

class QCustomPlot;

namespace kep {

class PlotChart : public Chart {
public:
    // `canvas`: the page pixels the plot is laid out on.
    explicit PlotChart(QSize canvas);
    ~PlotChart() override;

    QCustomPlot& plot() { return *plot_; }
    QSize canvas() const { return canvas_; }

    // The chart as drawn on its canvas, before trimming; lays the plot out,
    // so that the axes' coordinates map to the canvas afterwards.
    QImage render();

    SaveReport save(const QString& path) override;

private:
    std::unique_ptr<QCustomPlot> plot_;
    QSize canvas_;
};

} // namespace kep
