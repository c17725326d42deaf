// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_marks/mark_style.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace kep {

void applyMarkLook(QPainter& painter, const MarkStyle& style)
{
    painter.setBrush(style.face);
    if (style.edge)
        painter.setPen(QPen(*style.edge, style.edgeWidth));
    else
        painter.setPen(Qt::NoPen);
}

double combinedOpacity(double opacity, int count)
{
    return 1 - std::pow(1 - opacity, count);
}

} // namespace kep
