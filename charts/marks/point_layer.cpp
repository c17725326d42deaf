// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_marks/point_layer.h"

#include "chart_marks/mark_painter.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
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

// Keys of every point, however far off.
const QCPRange everyKey(-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());

// Range of the values that `take(x, y)` returns for the points it accepts.
template <typename Take>
QCPRange rangeOf(const PointSource& points, bool& foundRange, QCP::SignDomain domain, Take take)
{
    QCPRange range;
    foundRange = false;
    PointSink sink([&](std::span<const QPointF> batch) {
        for (const QPointF& point : batch) {
            const std::optional<double> v = take(point.x(), point.y());
            if (!v || !std::isfinite(*v) || !inDomain(*v, domain))
                continue;
            if (!foundRange) {
                range = QCPRange(*v, *v);
                foundRange = true;
            } else {
                range.expand(*v);
            }
        }
    });
    points(everyKey, sink);
    sink.flush();
    return range;
}

// Where a point lies on two linear axes, one horizontal, one vertical, not
// reversed: the arithmetic of QCPAxis::coordToPixel, step for step so that
// the pixels are the same, without its calls and branches per point, for the
// hundreds of thousands of points of a long window.
class LinearMap {
public:
    static std::optional<LinearMap> of(const QCPAxis& key, const QCPAxis& value)
    {
        for (const QCPAxis* axis : {&key, &value})
            if (axis->scaleType() != QCPAxis::stLinear || axis->rangeReversed())
                return std::nullopt;
        if (key.orientation() != Qt::Horizontal || value.orientation() != Qt::Vertical)
            return std::nullopt;
        const QCPAxisRect& keyRect = *key.axisRect();
        const QCPAxisRect& valueRect = *value.axisRect();
        return LinearMap{key.range(), double(keyRect.width()), double(keyRect.left()),
                         value.range(), double(valueRect.height()), double(valueRect.bottom())};
    }

    QPointF map(double x, double y) const
    {
        return {(x - key_.lower) / key_.size() * width_ + left_, bottom_ - (y - value_.lower) / value_.size() * height_};
    }

    // The keys of the axis range widened by `pixels` on either side.
    QCPRange keysWithin(double pixels) const
    {
        const double margin = pixels * key_.size() / width_;
        if (!std::isfinite(margin))
            return everyKey;
        return {key_.lower - margin, key_.upper + margin};
    }

private:
    LinearMap(QCPRange key, double width, double left, QCPRange value, double height, double bottom)
        : key_(key), width_(width), left_(left), value_(value), height_(height), bottom_(bottom)
    {
    }

    QCPRange key_;
    double width_, left_;
    QCPRange value_;
    double height_, bottom_;
};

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
    const std::optional<LinearMap> linear = LinearMap::of(*keyAxis(), *valueAxis());
    // A mark centred farther than its outer radius (and a pixel for rounding)
    // beyond the axis range lies wholly outside the plot area it is clipped to.
    const QCPRange keys = linear ? linear->keysWithin(style_.outerRadius() + 1) : everyKey;
    std::array<QPointF, PointSink::batchSize> centres;
    PointSink sink([&](std::span<const QPointF> batch) {
        std::size_t count = 0;
        for (const QPointF& point : batch) {
            if (std::isfinite(point.x()) && std::isfinite(point.y()))
                centres[count++] = linear ? linear->map(point.x(), point.y()) : coordsToPixels(point.x(), point.y());
        }
        marks.add(std::span<const QPointF>(centres.data(), count));
    });
    points_(keys, sink);
    sink.flush();
    marks.finish();
}

void PointLayer::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const
{
    paintMarks(*painter, style_, {rect.center()});
}

} // namespace kep
