#include "mark_painter.h"

#include "mark_merge.h"
#include "mark_sprite.h"

#include <qcustomplot.h>

namespace kep {

namespace {

// Side, in page pixels, of the grid cell within which marks of one series
// count as one on a vector page. A tenth of a page pixel (1/1000 inch) is far
// below what any viewer shows, while a long window puts thousands of marks in
// one cell: the page keeps the first mark of each cell and drops the rest.
constexpr double mergeCell = 0.1;

QVector<QPointF> centresInClip(const QPainter& painter, const MarkStyle& style, const QVector<QPointF>& centres)
{
    if (!painter.hasClipping())
        return centres;
    const double reach = (style.diameter + (style.edge ? style.edgeWidth : 0)) / 2;
    const QRectF area = painter.clipBoundingRect().adjusted(-reach, -reach, reach, reach);
    QVector<QPointF> inside;
    for (const QPointF& centre : centres) {
        if (area.contains(centre))
            inside.push_back(centre);
    }
    return inside;
}

// A zero-length line with round caps is a filled disc of the pen's width,
// which the PDF writer keeps as a native stroke of a few bytes, where an
// ellipse becomes four curves.
void drawDot(QCPPainter& painter, const QPen& pen, QPointF centre)
{
    painter.setPen(pen);
    painter.drawLine(QLineF(centre, centre));
}

void paintVectorMarks(QCPPainter& painter, const MarkStyle& style, const QVector<QPointF>& centres)
{
    const double opacity = style.opacity * painter.opacity();
    const std::vector<MergedMark> marks = mergeByCell(centresInClip(painter, style, centres), mergeCell);
    const bool opaque = opacity >= 1 && style.face.alpha() == 255 && (!style.edge || style.edge->alpha() == 255);
    if (opaque) {
        // Opaque marks of one cell cover each other exactly: one is enough.
        // An edge is a wider disc beneath the face, as the pen straddles the outline.
        const double edgeWidth = style.edge ? style.edgeWidth : 0;
        const QPen face(style.face, style.diameter - edgeWidth, Qt::SolidLine, Qt::RoundCap);
        const QPen edge(style.edge.value_or(style.face), style.diameter + edgeWidth, Qt::SolidLine, Qt::RoundCap);
        for (const MergedMark& mark : marks) {
            if (style.edge)
                drawDot(painter, edge, mark.centre);
            drawDot(painter, face, mark.centre);
        }
        return;
    }
    // Translucent marks of one cell darken each other: one mark of their combined opacity.
    // They stay ellipses: the PDF writer turns any translucent paint into filled
    // outlines (face disc and edge ring, about 250 bytes a mark), and drops a
    // translucent zero-length line altogether, so the dot form is for opaque marks only.
    applyMarkLook(painter, style);
    const double radius = style.diameter / 2;
    for (const MergedMark& mark : marks) {
        painter.setOpacity(combinedOpacity(opacity, mark.count));
        painter.drawEllipse(mark.centre, radius, radius);
    }
}

} // namespace

void paintMarks(QCPPainter& painter, const MarkStyle& style, const QVector<QPointF>& centres)
{
    painter.save();
    painter.setAntialiasing(true);
    if (!blendMarkSprites(painter, style, centres))
        paintVectorMarks(painter, style, centres);
    painter.restore();
}

} // namespace kep
