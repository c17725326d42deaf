#pragma once
// Raster drawing of many equal marks: the mark is drawn once per sub-pixel
// offset into a small image, which is then blended onto the page at every
// centre. Blending a few dozen pixels costs far less than filling an
// antialiased ellipse, and the result is the same up to 1/16 pixel of position.

#include "mark_painter.h"

class QPainter;

namespace kep {

// Sets the painter's brush and pen to those of a mark of `style`.
void applyMarkLook(QPainter& painter, const MarkStyle& style);

// Draws the marks as paintMarks does when the painter paints straight into an
// image with at most a shift and a clip rectangle; returns false, having drawn
// nothing, for any other painter (vector output, rotation, scaling, odd formats).
bool blendMarkSprites(QPainter& painter, const MarkStyle& style, const QVector<QPointF>& centres);

} // namespace kep
