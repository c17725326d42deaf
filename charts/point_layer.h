#pragma once
// A point series of a panel: round marks at (x, y), drawn in the order they
// were added, never sorted, thinned or joined.

#include "mark_painter.h"

#include <qcustomplot.h>

#include <vector>

namespace kep {

class PointLayer : public QCPAbstractPlottable {
public:
    // Belongs to the plot of `keyAxis`, which owns and deletes it.
    PointLayer(QCPAxis* keyAxis, QCPAxis* valueAxis, const MarkStyle& style);

    void addPoint(double x, double y) { points_.emplace_back(x, y); }

    double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    MarkStyle style_;
    std::vector<QPointF> points_;  // x: key axis coordinate, y: value axis coordinate
};

} // namespace kep
