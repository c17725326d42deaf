#include "mark_painter.h"

#include <qcustomplot.h>

namespace kep {

void paintMarks(QCPPainter& painter, const MarkStyle& style, const QVector<QPointF>& centres)
{
    painter.save();
    painter.setAntialiasing(true);
    painter.setOpacity(style.opacity);
    painter.setBrush(style.face);
    if (style.edge)
        painter.setPen(QPen(*style.edge, style.edgeWidth));
    else
        painter.setPen(Qt::NoPen);
    const double radius = style.diameter / 2;
    for (const QPointF& centre : centres)
        painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

} // namespace kep
