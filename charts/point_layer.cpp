#include "point_layer.h"

#include <cmath>

namespace kep {

namespace {

bool inDomain(double value, QCP::SignDomain domain)
{
    switch (domain) {
    case QCP::sdNegative: return value < 0;
    case QCP::sdPositive: return value > 0;
    case QCP::sdBoth: break;
    }
    return true;
}

// Range of `coordinate` over the points that `take` accepts.
template <typename Coordinate, typename Filter>
QCPRange rangeOf(const std::vector<QPointF>& points, bool& foundRange, Coordinate coordinate,
                 QCP::SignDomain domain, Filter take)
{
    QCPRange range;
    foundRange = false;
    for (const QPointF& p : points) {
        const double v = coordinate(p);
        if (!std::isfinite(v) || !inDomain(v, domain) || !take(p))
            continue;
        if (!foundRange) {
            range = QCPRange(v, v);
            foundRange = true;
        } else {
            range.expand(v);
        }
    }
    return range;
}

} // namespace

PointLayer::PointLayer(QCPAxis* keyAxis, QCPAxis* valueAxis, const MarkStyle& style)
    : QCPAbstractPlottable(keyAxis, valueAxis), style_(style)
{
    // Above the grid, beneath the frame and any lines added later.
    setLayer(QStringLiteral("main"));
    setSelectable(QCP::stNone);
}

double PointLayer::selectTest(const QPointF&, bool, QVariant*) const
{
    return -1;  // charts are only written to files, nothing is ever picked
}

QCPRange PointLayer::getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const
{
    return rangeOf(points_, foundRange, [](const QPointF& p) { return p.x(); }, inSignDomain,
                   [](const QPointF&) { return true; });
}

QCPRange PointLayer::getValueRange(bool& foundRange, QCP::SignDomain inSignDomain, const QCPRange& inKeyRange) const
{
    // The default (empty) key range stands for all keys.
    const bool allKeys = inKeyRange == QCPRange();
    return rangeOf(points_, foundRange, [](const QPointF& p) { return p.y(); }, inSignDomain,
                   [&](const QPointF& p) { return allKeys || inKeyRange.contains(p.x()); });
}

void PointLayer::draw(QCPPainter* painter)
{
    QVector<QPointF> centres;
    centres.reserve(static_cast<qsizetype>(points_.size()));
    for (const QPointF& p : points_) {
        if (std::isfinite(p.x()) && std::isfinite(p.y()))
            centres.push_back(coordsToPixels(p.x(), p.y()));
    }
    paintMarks(*painter, style_, centres);
}

void PointLayer::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const
{
    paintMarks(*painter, style_, {rect.center()});
}

} // namespace kep
