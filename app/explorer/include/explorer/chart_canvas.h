// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart of the explorer: drawn as the chart file is, over the part of
// the window the user zooms and pans to with the mouse or the keyboard.

#include "explorer/visible_range.h"

#include "charts/plot_chart.h"
#include "chart_interface/drawn_chart.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>

namespace kep {

class ChartCanvas : public QWidget {
    Q_OBJECT

public:
    // Draws `drawn` again from its readings, over its whole window.
    ChartCanvas(const DrawnChart& drawn, QWidget* parent = nullptr);
    ~ChartCanvas() override;

    PlotChart& chart() { return *chart_; }
    const DrawnChart& drawn() const { return drawn_; }
    TimeRange window() const { return window_; }
    TimeRange visibleTime() const { return view_; }
    // Top of the flash chart's distance axis in km; nothing on the warnings chart.
    std::optional<double> distanceTop() const;

    void showTime(TimeRange range);
    // Zooms the time axis around `anchor` (seconds), or the distance axis.
    void zoomTime(double anchor, double factor);
    void zoomDistance(double factor);
    // Moves the time axis by a share of the visible range (positive: later).
    void panBy(double share);
    // The whole window again, and the distance axis as the action drew it.
    void restore();

    // Where a point of the chart's canvas lies on this widget, and back.
    QPointF widgetPoint(QPointF canvasPixel) const;
    QPointF canvasPixel(QPointF widgetPoint) const;
    // Lays the chart out and draws it now if anything changed since.
    void renderIfStale();

    QSize sizeHint() const override;

signals:
    // After every change of the visible part.
    void viewChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    double scale() const;
    void showTop(double top);
    void changed();

    DrawnChart drawn_;  // shares the readings with the chart, for the text under the pointer
    std::unique_ptr<PlotChart> chart_;
    TimeRange window_;
    TimeRange view_;
    double fullTop_ = 0;  // km, the distance axis's top as the action drew it
    QImage image_;        // the canvas as last drawn
    QRect frame_;         // the part of the canvas shown: what the chart's file shows, grown to hold every drawing
    bool stale_ = true;
    std::optional<QPointF> dragFrom_;  // canvas pixel where the drag started
    TimeRange dragStart_;
};

} // namespace kep
