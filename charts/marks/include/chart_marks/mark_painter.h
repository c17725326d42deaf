// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing of round point marks, apart from where the marks come from, so
// that faster ways of drawing many marks can replace this one in one place.

#include "mark_merge.h"
#include "mark_style.h"

#include <QPointF>
#include <QRectF>
#include <QVector>

#include <memory>
#include <optional>
#include <span>

class QCPPainter;

namespace kep {

class MarkSink;
class SpriteBlender;

// Draws marks of one style as they are added, later ones on top. Into an
// image, each mark is blended at once from pre-drawn sprites; on any other
// device (PDF, picture) the marks stay vector shapes, one per 1/10-pixel
// cell, drawn by finish(), or handed to `sink` if there is one. Holds the
// painter's state from construction to finish().
class MarkPainter {
public:
    MarkPainter(QCPPainter& painter, const MarkStyle& style, MarkSink* sink = nullptr);
    ~MarkPainter();
    MarkPainter(const MarkPainter&) = delete;
    MarkPainter& operator=(const MarkPainter&) = delete;

    // Marks centred at `centres` (page pixels), in order.
    void add(std::span<const QPointF> centres);
    // Draws what is still pending and gives the painter back; call once, last.
    void finish();

private:
    void drawVectorMarks();
    void handOver();

    QCPPainter& painter_;
    MarkStyle style_;
    std::unique_ptr<SpriteBlender> sprites_;  // raster pages
    CellMerge cells_;                         // vector pages
    std::optional<QRectF> reachable_;         // centres whose mark can touch the clip
    MarkSink* sink_;
    bool finished_ = false;
};

// Draws one mark per centre, in the order given.
void paintMarks(QCPPainter& painter, const MarkStyle& style, const QVector<QPointF>& centres);

} // namespace kep
