#pragma once
// Raster drawing of many equal marks: the mark is drawn once per sub-pixel
// offset into a small image, which is then blended onto the page at every
// centre. Blending a few dozen pixels costs far less than filling an
// antialiased ellipse, and the result is the same up to 1/16 pixel of position.

#include "mark_painter.h"

#include <QRect>
#include <QTransform>

#include <memory>

class QPainter;

namespace kep {

// Sets the painter's brush and pen to those of a mark of `style`.
void applyMarkLook(QPainter& painter, const MarkStyle& style);

class Sprites;

// Blends marks of one style into the image a painter paints on, at once and
// in order, so that they keep their place among all the painter draws before
// and after.
class SpriteBlender {
public:
    // Nothing when `painter` does not paint straight into an image with at
    // most a shift and a clip rectangle (vector output, rotation, scaling, odd
    // formats).
    static std::unique_ptr<SpriteBlender> forPainter(QPainter& painter, const MarkStyle& style);
    ~SpriteBlender();

    // The mark centred at `centre`, in the painter's coordinates.
    void blend(QPointF centre);

private:
    SpriteBlender(QTransform toImage, uchar* bits, qsizetype bytesPerLine, QRect clip,
                  std::unique_ptr<const Sprites> sprites);

    QTransform toImage_;
    uchar* bits_;
    qsizetype bytesPerLine_;
    QRect clip_;                             // image pixels that may change
    QRectF reach_;                           // centres whose mark can touch the clip
    std::unique_ptr<const Sprites> sprites_;  // none when the clip is empty
};

} // namespace kep
