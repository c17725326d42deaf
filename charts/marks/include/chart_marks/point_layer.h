// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A point series of a panel: round marks at (x, y), drawn in the order they
// come, never sorted, thinned or joined.

#include "mark_style.h"

#include <qcustomplot.h>

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <utility>

namespace kep {

class MarkSink;

// Takes the points of a source in drawing order and hands them on a batch at
// a time: a long window has millions of points, and a call through a
// std::function for each would cost more than drawing its mark.
class PointSink {
public:
    // Points handed on at a time, at most.
    static constexpr std::size_t batchSize = 512;
    using Take = std::function<void(std::span<const QPointF> points)>;
    explicit PointSink(Take take) : take_(std::move(take)) {}

    // The point at `x` on the key axis, `y` on the value axis.
    void add(double x, double y)
    {
        batch_[size_++] = QPointF(x, y);
        if (size_ == batch_.size())
            flush();
    }
    // Hands on the points still held.
    void flush()
    {
        take_(std::span<const QPointF>(batch_.data(), size_));
        size_ = 0;
    }

private:
    Take take_;
    std::array<QPointF, batchSize> batch_;
    std::size_t size_ = 0;
};

// Adds each point to the sink in drawing order. The layer walks its source
// each time it is drawn and keeps no copy of the points: a year of readings
// is drawn straight from the series. A source may leave out points whose x
// lies outside `keys`, as their marks would not show: a view zoomed into a
// day of a long window walks that day.
using PointSource = std::function<void(const QCPRange& keys, PointSink& sink)>;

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
