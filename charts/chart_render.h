#pragma once
// Off-screen rendering of a laid-out plot, and the box its content covers.

#include <QImage>
#include <QRect>
#include <QSize>

class QCustomPlot;

namespace kep {

// The plot drawn at 100 dots per inch on a transparent canvas of `canvas`
// page pixels: every pixel that is not fully transparent is content.
QImage renderCanvas(QCustomPlot& plot, QSize canvas);

// Bounding box of the content of a rendered canvas; empty when nothing was drawn.
QRect contentBox(const QImage& canvas);

// What a chart file shows: the content plus 0.1 inch on every side, which
// may reach beyond the canvas (that part is blank page).
QRect trimmedBox(const QImage& canvas);

} // namespace kep
