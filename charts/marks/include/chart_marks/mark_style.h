// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The look of a round point mark, shared by every way of drawing marks.

#include <QColor>

#include <optional>

class QPainter;

namespace kep {

struct MarkStyle {
    QColor face;
    std::optional<QColor> edge;  // none: the mark has no outline
    double edgeWidth = 0;        // page pixels
    double diameter = 0;         // page pixels
    double opacity = 1.0;        // of every mark on its own, so overlapping marks add up

    // Page pixels from the centre to the outer rim of the edge.
    double outerRadius() const { return (diameter + (edge ? edgeWidth : 0)) / 2; }
};

// Sets the painter's brush and pen to those of a mark of `style`.
void applyMarkLook(QPainter& painter, const MarkStyle& style);

// Opacity of `count` marks of opacity `opacity` laid on top of each other.
double combinedOpacity(double opacity, int count);

} // namespace kep
