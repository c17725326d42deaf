// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One view of the storm viewer: a chart of the charts library drawn at the
// view's size and pixel ratio every time it changes, over the visible
// range that all views share, by the group of views it is drawn with
// (view_group.h). The wheel zooms, a drag pans, the keys do the same while
// the view has the focus, and the pointer tells the readings under it.

#include "viewer/visible_range.h"

#include "charts/plot_chart.h"
#include "chart_interface/drawn_chart.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace kep {

class ViewGroup;

class ChartView : public QWidget {
    Q_OBJECT

public:
    // Follows `range` and joins `group`, which both outlive the view; shows
    // `placeholder` while it has no chart.
    ChartView(VisibleRange& range, ViewGroup& group, ChartKind kind, const QString& placeholder,
              QWidget* parent = nullptr);
    ~ChartView() override;

    ChartKind kind() const { return kind_; }
    // A view along the time axis: the warnings and the flash distances, not the map.
    bool timeView() const { return kind_ != ChartKind::FlashMap; }

    // Shows `chart` of `series`, which it draws, over the visible range, in
    // the screen look; nothing shows the placeholder, with `placeholder` when given.
    void setChart(std::unique_ptr<PlotChart> chart, SharedSeries series);
    void clearChart(const QString& placeholder);
    PlotChart* chart() { return chart_.get(); }
    bool hasChart() const { return chart_ != nullptr; }

    // Top of the flash chart's distance axis in km; nothing on another view.
    std::optional<double> distanceTop() const;
    void zoomDistance(double factor);
    // The whole window, and the distance axis as the chart was drawn.
    void restore();

    // The chart's layout for the view's size, as the next paint draws it.
    PlotChart::ScreenFit fit() const;
    // Where time `t` lies across the view (time views); nothing without a chart.
    std::optional<double> xOfTime(Instant t);
    // The time at `x` across the view, when it lies over the plot area.
    std::optional<Instant> timeAtX(double x);
    // Seconds of the visible range per view pixel along the time axis; 0 without a chart.
    double secondsPerPixel();

    // The plot area's left edge, in chart pixels, shared with the views
    // stacked with this one over the same time axis.
    void setPlotLeft(int left);
    int plotLeft() const { return plotLeft_; }
    // Shades `spans` (the stops) on the chart, which is drawn again.
    void shadeTimes(const std::vector<TimeWindow>& spans);

    // Draws the chart now if anything changed since it was last drawn, and
    // with it the stale charts of its group.
    void renderIfStale();

    // What the group draws the view with. Whether the chart has to be drawn
    // again: it changed, or the view's size or pixel ratio did.
    bool needsDrawing() const;
    // Lays the chart out at the view's size from its plot left, drawing
    // nothing; then the left edge its labels need, in chart pixels, as leftNeeded().
    std::optional<int> layOut();
    // The left edge the chart's labels need as last laid out or drawn; nothing on the map.
    std::optional<int> leftNeeded() const;
    // The left edge the labels need laid out at the view's size from no
    // plot left of another chart's; nothing on the map or without a chart.
    std::optional<int> naturalLeft();
    // How the picture is drawn, read on the window's thread: the chart, at
    // the view's size and pixel ratio, from its plot left.
    struct Canvas {
        PlotChart* chart = nullptr;
        QSize size;
        qreal pixelRatio = 1;
        int plotLeft = 0;
    };
    Canvas canvas() const;
    // The picture last drawn, given up to be drawn into again (its memory reused).
    QImage takePicture() { return std::move(picture_); }
    // The chart as drawn: shown until it changes.
    void showPicture(QImage picture);
    // The chart could not be drawn: `notice` is shown in its place until it changes.
    void showNotice(const QString& notice);

    QSize sizeHint() const override;

signals:
    // [ or ] on a time view: the crosshair to the reading before or after
    // (`direction` -1 or 1), or, `large` (with Shift), a tenth of the view on.
    void cursorStepAsked(int direction, bool large);

public:
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showRange(TimeRange range);
    void invalidate();
    void showTop(double top);
    QSize deviceSize() const;

    VisibleRange& range_;
    ViewGroup& group_;
    ChartKind kind_;
    QString placeholder_;
    std::unique_ptr<PlotChart> chart_;
    SharedSeries series_;  // what the chart draws, for the text under the pointer
    double fullTop_ = 0;   // km, the distance axis's top as the chart was drawn
    int plotLeft_ = 0;
    std::optional<int> naturalLeft_;  // chart pixels, as naturalLeft last measured it, at naturalAt_
    QSize naturalAt_;
    QImage picture_;       // the chart as last drawn, at the view's device pixels
    QString notice_;       // why the chart could not be drawn; empty when it was
    QSize drawnAt_;        // the device pixels of the last drawing, or of the last try
    bool stale_ = true;
    std::optional<QPointF> dragFrom_;  // where a drag started, in view pixels
    TimeRange dragStart_;
};

} // namespace kep
