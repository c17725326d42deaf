// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_marks/mark_painter.h"

#include "chart_marks/mark_sink.h"
#include "chart_marks/mark_sprite.h"

#include <qcustomplot.h>

namespace kep {

namespace {

// Side, in page pixels, of the grid cell within which marks of one series
// count as one on a vector page. A tenth of a page pixel (1/1000 inch) is far
// below what any viewer shows, while a long window puts thousands of marks in
// one cell: the page keeps the first mark of each cell and drops the rest.
constexpr double mergeCell = 0.1;

// A zero-length line with round caps is a filled disc of the pen's width,
// which the PDF writer keeps as a native stroke of a few bytes, where an
// ellipse becomes four curves.
void drawDot(QCPPainter& painter, const QPen& pen, QPointF centre)
{
    painter.setPen(pen);
    painter.drawLine(QLineF(centre, centre));
}

} // namespace

MarkPainter::MarkPainter(QCPPainter& painter, const MarkStyle& style, MarkSink* sink)
    : painter_(painter), style_(style), cells_(mergeCell), sink_(sink)
{
    painter_.save();
    painter_.setAntialiasing(true);
    sprites_ = SpriteBlender::forPainter(painter_, style_);
    if (!sprites_ && painter_.hasClipping()) {
        const double reach = style_.outerRadius();
        reachable_ = painter_.clipBoundingRect().adjusted(-reach, -reach, reach, reach);
    }
}

MarkPainter::~MarkPainter()
{
    if (!finished_)
        painter_.restore();
}

void MarkPainter::add(std::span<const QPointF> centres)
{
    if (sprites_) {
        sprites_->blend(centres);
        return;
    }
    for (const QPointF& centre : centres) {
        if (!reachable_ || reachable_->contains(centre))
            cells_.add(centre);
    }
}

void MarkPainter::finish()
{
    if (sprites_)
        sprites_->finish();
    else if (sink_)
        handOver();
    else
        drawVectorMarks();
    finished_ = true;
    painter_.restore();
}

void MarkPainter::handOver()
{
    const QTransform toDevice = painter_.combinedTransform();
    MarkRun run{style_, style_.opacity * painter_.opacity(), std::nullopt, cells_.take()};
    if (painter_.hasClipping())
        run.clip = toDevice.mapRect(painter_.clipBoundingRect());
    for (MergedMark& mark : run.marks) {
        const QPointF centre = toDevice.map(mark.centre());
        mark.x = float(centre.x());
        mark.y = float(centre.y());
    }
    sink_->add(std::move(run));
}

void MarkPainter::drawVectorMarks()
{
    const double opacity = style_.opacity * painter_.opacity();
    const bool opaque = opacity >= 1 && style_.face.alpha() == 255 && (!style_.edge || style_.edge->alpha() == 255);
    if (opaque) {
        // Opaque marks of one cell cover each other exactly: one is enough.
        // An edge is a wider disc beneath the face, as the pen straddles the outline.
        const double edgeWidth = style_.edge ? style_.edgeWidth : 0;
        const QPen face(style_.face, style_.diameter - edgeWidth, Qt::SolidLine, Qt::RoundCap);
        const QPen edge(style_.edge.value_or(style_.face), style_.diameter + edgeWidth, Qt::SolidLine, Qt::RoundCap);
        for (const MergedMark& mark : cells_.marks()) {
            if (style_.edge)
                drawDot(painter_, edge, mark.centre());
            drawDot(painter_, face, mark.centre());
        }
        return;
    }
    // Translucent marks of one cell darken each other: one mark of their combined opacity.
    // They stay ellipses: the PDF writer turns any translucent paint into filled
    // outlines (face disc and edge ring, about 250 bytes a mark), and drops a
    // translucent zero-length line altogether, so the dot form is for opaque marks only.
    applyMarkLook(painter_, style_);
    const double radius = style_.diameter / 2;
    for (const MergedMark& mark : cells_.marks()) {
        painter_.setOpacity(combinedOpacity(opacity, mark.count));
        painter_.drawEllipse(mark.centre(), radius, radius);
    }
}

void paintMarks(QCPPainter& painter, const MarkStyle& style, const QVector<QPointF>& centres)
{
    MarkPainter marks(painter, style);
    marks.add(std::span<const QPointF>(centres.constData(), std::size_t(centres.size())));
    marks.finish();
}

} // namespace kep
