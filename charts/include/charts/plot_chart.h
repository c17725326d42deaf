// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chart drawn off screen on a plot of its own, saved on request, and shown
// again over any part of its time window.

#include "chart_interface/chart_maker.h"

#include "archive/instant.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <cstddef>
#include <memory>
#include <optional>

class QCPAxis;
class QCustomPlot;

namespace kep {

// A mark under the pointer: the reading it shows and, on the flash chart, its slot.
struct MarkHit {
    std::size_t reading = 0;  // index in the chart's series
    int slot = 0;             // flash slot 1 to 4; 0 on the warnings chart
    bool operator==(const MarkHit&) const = default;
};

class PlotChart : public Chart {
public:
    // `canvas`: the page pixels the plot is laid out on.
    explicit PlotChart(QSize canvas);
    ~PlotChart() override;

    QCustomPlot& plot() { return *plot_; }
    const QCustomPlot& plot() const { return *plot_; }
    QSize canvas() const { return canvas_; }

    // The chart as drawn on its canvas, before trimming; lays the plot out,
    // so that the axes' coordinates map to the canvas afterwards.
    QImage render();
    // The same into `canvas`, reused from the last drawing when it has the canvas's size.
    void render(QImage& canvas);

    // The part of a rendered canvas that a chart file shows: the content
    // plus 0.1 inch on every side.
    static QRect fileBox(const QImage& rendered);

    SaveReport save(const QString& path) override;

    // The time axis that carries the tick labels and the axis title (on the
    // flash map, the colour bar's axis, upright).
    virtual QCPAxis& timeAxis() = 0;

    // Shows the readings from `from` to `to` (from before to): the time
    // axis's limits, the band of that span with its ticks, labels and axis
    // title, and chart titles that name that range.
    virtual void showTime(Instant from, Instant to) = 0;

    // The distance axis of the flash chart; nothing on a chart without one.
    virtual QCPAxis* distanceAxis() { return nullptr; }

    // The reading whose mark lies nearest to `pixel`, within `radius` (both
    // in canvas pixels, as laid out by the last render), counting only marks
    // inside their panel; among equally near marks, the one drawn on top.
    virtual std::optional<MarkHit> markNear(QPointF pixel, double radius) const = 0;

private:
    std::unique_ptr<QCustomPlot> plot_;
    QSize canvas_;
};

} // namespace kep
