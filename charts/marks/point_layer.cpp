#include "chart_marks/point_layer.h"

#include "chart_marks/mark_painter.h"

#include <cmath>
#include <utility>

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

// Range of the values that `take(x, y)` returns for the points it accepts.
template <typename Take>
QCPRange rangeOf(const PointSource& points, bool& foundRange, QCP::SignDomain domain, Take take)
{
    QCPRange range;
    foundRange = false;
    points([&](double x, double y) {
        const std::optional<double> v = take(x, y);
        if (!v || !std::isfinite(*v) || !inDomain(*v, domain))
            return;
        if (!foundRange) {
            range = QCPRange(*v, *v);
            foundRange = true;
        } else {
            range.expand(*v);
        }
    });
    return range;
}

} // namespace

PointLayer::PointLayer(QCPAxis* keyAxis, QCPAxis* valueAxis, const MarkStyle& style, PointSource points)
    : QCPAbstractPlottable(keyAxis, valueAxis), style_(style), points_(std::move(points))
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
    return rangeOf(points_, foundRange, inSignDomain, [](double x, double) { return std::optional(x); });
}

QCPRange PointLayer::getValueRange(bool& foundRange, QCP::SignDomain inSignDomain, const QCPRange& inKeyRange) const
{
    // The default (empty) key range stands for all keys.
    const bool allKeys = inKeyRange == QCPRange();
    return rangeOf(points_, foundRange, inSignDomain, [&](double x, double y) {
        return allKeys || inKeyRange.contains(x) ? std::optional(y) : std::nullopt;
    });
}

void PointLayer::draw(QCPPainter* painter)
{
    MarkPainter marks(*painter, style_, sink_);
    points_([&](double x, double y) {
        if (std::isfinite(x) && std::isfinite(y))
            marks.add(coordsToPixels(x, y));
    });
    marks.finish();
}

void PointLayer::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const
{
    paintMarks(*painter, style_, {rect.center()});
}

} // namespace kep
