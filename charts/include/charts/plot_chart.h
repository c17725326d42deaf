// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chart drawn off screen on a plot of its own, saved on request, and shown
// again over any part of its time window, in a file or live in a window.

#include "chart_interface/chart_maker.h"
#include "charts/date_axis_band.h"

#include "archive/instant.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class QCPAxis;
class QCPAxisRect;
class QCPItemRect;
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

    SaveReport save(const QString& path, ChartFormat format) override;
    // Writes `columns` of charts on one page, as chart_file.h's writeChartPage
    // lays them out, a PDF on `paper` (points) when given.
    static SaveReport savePage(const std::vector<std::vector<PlotChart*>>& columns, const QString& path,
                               ChartFormat format, std::optional<QSizeF> paper = std::nullopt);

    // The time axis that carries the tick labels and the axis title (on the
    // flash map, the colour bar's axis, upright).
    virtual QCPAxis& timeAxis() = 0;
    const QCPAxis& timeAxis() const { return const_cast<PlotChart*>(this)->timeAxis(); }

    // Shows the readings from `from` to `to` (from before to): the time
    // axis's limits, the band of that span with its ticks, labels and axis
    // title, and chart titles that name that range.
    void showTime(Instant from, Instant to);
    TimeWindow shownTime() const { return shown_; }

    // The distance axis of the flash chart; nothing on a chart without one.
    virtual QCPAxis* distanceAxis() { return nullptr; }
    // The flash map's range, km from the site to its edge; nothing on another chart.
    virtual std::optional<double> mapRangeKm() const { return std::nullopt; }

    // The reading whose mark lies nearest to `pixel`, within `radius` (both
    // in canvas pixels, as laid out by the last render), counting only marks
    // inside their panel; among equally near marks, the one drawn on top.
    virtual std::optional<MarkHit> markNear(QPointF pixel, double radius) const = 0;

    // From now on the chart looks as a window shows it: laid out at the
    // window's size (see paint) with margins that fit its labels, time labels
    // upright and as many as there is room for, the day under the time of
    // each day's first label (bands 5 to 9), and an axis title naming the
    // range's first and last day. A chart file saved after keeps this look.
    void useScreenLook();
    bool screenLook() const { return screenLook_; }

    // From now on, in a chart file, the first time label of each day after
    // the range's first starts with its day where the band's labels show the
    // time alone ("06/03 00:00", DayMarks::beforeNewDay): a
    // chart of the last hours, read as it runs past midnight.
    void dateNewDays();

    // Where the chart's own pixels go in a window of `size` logical pixels:
    // laid out on `chartSize`, drawn `scale` times larger from `offset`.
    struct ScreenFit {
        QSize chartSize;
        double scale = 1;
        QPointF offset;

        QPointF chartPoint(QPointF windowPoint) const { return (windowPoint - offset) / scale; }
        QPointF windowPoint(QPointF chartPoint) const { return chartPoint * scale + offset; }
    };
    // Charts lay themselves out at the window's size; the flash map, laid
    // out at one size, is drawn larger or smaller to fill it.
    virtual ScreenFit screenFit(QSize size) const;
    // Lays the chart out for a window of `size`, without drawing: the axes'
    // coordinates then map to the chart's pixels of screenFit(size).
    void layOut(QSize size);
    // Draws the chart at `size` logical pixels into `image`, which is made
    // `size` times `pixelRatio` device pixels, opaque white beneath: drawn
    // at the device's own resolution, never scaled from another picture.
    void paint(QImage& image, QSize size, qreal pixelRatio);

    // The left edge of every plot area at least `left` chart pixels from the
    // chart's left (0: where the labels put it), so that charts stacked over
    // one time axis line up.
    void setPlotLeft(int left);
    // The time panels' plot areas as last laid out, joined; empty on a chart without a time panel.
    QRect plotArea() const;

    // Shades each span of `spans` (say, a stop of outdoor work) across the
    // time panels, beneath the marks; replaces the spans shaded before.
    void shadeTimes(const std::vector<TimeWindow>& spans);
    // The shading's colour, translucent (a legend shows it over white).
    static QColor shadingColour();

protected:
    // Applies the range to the axes and titles (showTime), in the screen look when screenLook().
    virtual void applyTime(Instant from, Instant to) = 0;
    // Called with the plot's viewport at `size`, before each layout at a new
    // size or after a new range: what a chart lays out by hand goes here.
    virtual void beforeLayout(QSize) {}
    // Called by paint, laid out, on the thread that paints: what a window's
    // chart places by what it is about to draw goes here.
    virtual void beforePaint() {}
    // The screen look was switched on: margins that the chart fixes for its file change here.
    virtual void screenLookStarted() {}
    // The panels that show time along their bottom axis, which shading covers.
    virtual std::vector<QCPAxisRect*> timePanels();
    // How a chart file's time labels tell their day (dateNewDays).
    DayMarks fileDayMarks() const { return fileDayMarks_; }

private:
    // Lays the plot out at `size` as the next drawing will: a viewport of
    // another size is set, and laid out once ahead, so that what reads the
    // last layout (the screen ticker's room) sees this size.
    void prepareLayout(QSize size);

    std::unique_ptr<QCustomPlot> plot_;
    QSize canvas_;
    TimeWindow shown_;
    bool screenLook_ = false;
    DayMarks fileDayMarks_ = DayMarks::none;
    std::vector<QCPItemRect*> shading_;
};

} // namespace kep
