// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One view of the storm viewer: a chart of the charts library drawn at the
// view's size and pixel ratio every time it changes, over the visible
// range that all views share. The wheel zooms, a drag pans, the keys do the
// same while the view has the focus, and the pointer tells the readings
// under it.

#include "viewer/background_work.h"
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

class ChartView : public QWidget {
    Q_OBJECT

public:
    // Follows `range`, which outlives the view; shows `placeholder` while it has no chart.
    ChartView(VisibleRange& range, ChartKind kind, const QString& placeholder, QWidget* parent = nullptr);
    ~ChartView() override;

    ChartKind kind() const { return kind_; }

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

    // Draws the chart now if anything changed since it was last drawn, and
    // so the stale charts of the views drawn together with this one.
    void renderIfStale();
    // Views whose charts change together (all of them, this one among them):
    // whichever is drawn first draws the others that are stale too, each on
    // a thread of `work` of its own, as every chart is a plot of its own.
    void drawTogetherWith(std::vector<ChartView*> views, BackgroundWork& work)
    {
        drawnTogether_ = std::move(views);
        work_ = &work;
    }
    // The chart was changed from outside (its shading): it is drawn again.
    void chartChanged() { invalidate(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // After drawing, the left edge the chart's own labels need, in chart pixels.
    void plotLeftNeeded(int left);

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
    bool timeView() const { return kind_ != ChartKind::FlashMap; }
    bool needsDrawing() const;
    std::vector<ChartView*> staleViews();
    void askForPlotLeft();
    void drawAtOnce(const std::vector<ChartView*>& views);

    VisibleRange& range_;
    ChartKind kind_;
    QString placeholder_;
    std::unique_ptr<PlotChart> chart_;
    SharedSeries series_;  // what the chart draws, for the text under the pointer
    double fullTop_ = 0;   // km, the distance axis's top as the chart was drawn
    int plotLeft_ = 0;
    QImage image_;         // the chart as last drawn, at the view's device pixels
    bool stale_ = true;
    std::vector<ChartView*> drawnTogether_;
    BackgroundWork* work_ = nullptr;  // of the views drawn together
    std::optional<QPointF> dragFrom_;  // where a drag started, in view pixels
    TimeRange dragStart_;
};

} // namespace kep
