// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding the mark under the pointer among the marks of a chart.

#include "charts/plot_chart.h"

#include <qcustomplot.h>

#include <QPointF>
#include <QRectF>

#include <optional>

namespace kep {

// Offered the marks in drawing order, keeps the one nearest to the pointer
// within the radius; among equally near ones the last offered, which lies on top.
class NearestMark {
public:
    NearestMark(QPointF pointer, double radius) : pointer_(pointer), radius_(radius) {}

    // Seconds on `time` from which a mark can be in reach: marks outside are
    // skipped before their centre is worked out.
    QCPRange timesInReach(const QCPAxis& time) const
    {
        const double a = time.pixelToCoord(pointer_.x() - radius_);
        const double b = time.pixelToCoord(pointer_.x() + radius_);
        return QCPRange(std::min(a, b), std::max(a, b));
    }

    // A mark of `panel` at (x, y) on its axes; only marks inside the panel count.
    void offer(const QCPAxisRect& panel, double x, double y, MarkHit hit)
    {
        const QPointF centre(panel.axis(QCPAxis::atBottom)->coordToPixel(x),
                             panel.axis(QCPAxis::atLeft)->coordToPixel(y));
        // Half a pixel beyond the frame: a mark on the edge is drawn half.
        if (!QRectF(panel.rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(centre))
            return;
        const QPointF d = centre - pointer_;
        const double squared = d.x() * d.x() + d.y() * d.y();
        if (squared <= radius_ * radius_ && (!best_ || squared <= bestSquared_)) {
            best_ = hit;
            bestSquared_ = squared;
        }
    }

    std::optional<MarkHit> nearest() const { return best_; }

private:
    QPointF pointer_;
    double radius_;
    std::optional<MarkHit> best_;
    double bestSquared_ = 0;
};

} // namespace kep
