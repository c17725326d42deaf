// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Off-screen rendering of a laid-out plot, and the box its content covers.

#include <QImage>
#include <QRect>
#include <QSize>

class QCustomPlot;

namespace kep {

// An image of `size` in a 32-bit `format`, its pixels unset, in a large
// block (archive/large_block.h): a chart's canvas is written whole at once,
// and its pages then come in whole instead of one fault at a time.
QImage largeImage(QSize size, QImage::Format format);

// The plot drawn at 100 dots per inch on a transparent canvas of `canvas`
// page pixels: every pixel that is not fully transparent is content.
QImage renderCanvas(QCustomPlot& plot, QSize canvas);

// The same into `image`, which is made the canvas's size and format if it
// is not: a plot drawn again and again reuses one image.
void renderCanvas(QCustomPlot& plot, QSize canvas, QImage& image);

// Bounding box of the content of a rendered canvas; empty when nothing was drawn.
QRect contentBox(const QImage& canvas);

// What a chart file shows: the content plus 0.1 inch on every side, which
// may reach beyond the canvas (that part is blank page).
QRect trimmedBox(const QImage& canvas);

} // namespace kep
