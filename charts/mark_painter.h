#pragma once
// Drawing of round point marks, apart from where the marks come from, so
// that faster ways of drawing many marks can replace this one in one place.

#include <QColor>
#include <QPointF>
#include <QVector>

#include <optional>

class QCPPainter;

namespace kep {

struct MarkStyle {
    QColor face;
    std::optional<QColor> edge;  // none: the mark has no outline
    double edgeWidth = 0;        // page pixels
    double diameter = 0;         // page pixels
    double opacity = 1.0;        // of every mark on its own, so overlapping marks add up
};

// Draws one mark per centre (page pixels), in the order given: later marks lie on top.
// Into an image, marks are blended from pre-drawn sprites; on any other device
// (PDF, picture) they stay vector shapes, one per 1/10-pixel cell.
void paintMarks(QCPPainter& painter, const MarkStyle& style, const QVector<QPointF>& centres);

} // namespace kep
