// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A point series of a panel: round marks at (x, y), drawn in the order they
// come, never sorted, thinned or joined.

#include "mark_style.h"

#include <qcustomplot.h>

#include <functional>

namespace kep {

class MarkSink;

// Calls the visitor with each point (x on the key axis, y on the value axis)
// in drawing order. The layer walks its source each time it is drawn and keeps
// no copy of the points: a year of readings is drawn straight from the series.
// A source may leave out points whose x lies outside `keys`, as their marks
// would not show: a view zoomed into a day of a long window walks that day.
using PointVisitor = std::function<void(double x, double y)>;
using PointSource = std::function<void(const QCPRange& keys, const PointVisitor& visit)>;

class PointLayer : public QCPAbstractPlottable {
public:
    // Belongs to the plot of `keyAxis`, which owns and deletes it.
    PointLayer(QCPAxis* keyAxis, QCPAxis* valueAxis, const MarkStyle& style, PointSource points);

    // Vector marks go to `sink` instead of the painter while it is set.
    void setMarkSink(MarkSink* sink) { sink_ = sink; }
    MarkSink* markSink() const { return sink_; }

    double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    MarkStyle style_;
    PointSource points_;
    MarkSink* sink_ = nullptr;
};

} // namespace kep
