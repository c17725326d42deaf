// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference_lines.h"

#include "charts/chart_style.h"

namespace kep {

namespace {

constexpr double referenceLineOpacity = 0.4;

} // namespace

QPen referenceLinePen(const ReferenceLine& line)
{
    QColor colour = line.colour;
    colour.setAlphaF(referenceLineOpacity);
    QPen pen(colour, points(line.widthPoints));
    if (line.dashed) {
        // Dashes of 3.7 line widths, gaps of 1.6.
        pen.setDashPattern({3.7, 1.6});
        pen.setCapStyle(Qt::FlatCap);
    }
    return pen;
}

} // namespace kep
