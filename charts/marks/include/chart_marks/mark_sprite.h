// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Raster drawing of many equal marks: the mark is drawn once per sub-pixel
// offset into a small image, which is then blended onto the page at every
// centre. Blending a few dozen pixels costs far less than filling an
// antialiased ellipse, and the result is the same up to 1/16 pixel of position.

#include "mark_style.h"

#include <QRect>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

class QPainter;

namespace kep {

class Sprites;

// Blends marks of one style into the image a painter paints on, in order,
// by finish(), so that they keep their place among all the painter draws
// before and after. Marks without an edge that land on one spot are blended
// once, as a stack.
class SpriteBlender {
public:
    // Nothing when `painter` does not paint straight into an image with at
    // most a scale alike both ways, a shift and a clip rectangle (vector
    // output, rotation, stretching, odd formats).
    static std::unique_ptr<SpriteBlender> forPainter(QPainter& painter, const MarkStyle& style);
    ~SpriteBlender();

    // The marks centred at `centres`, in the painter's coordinates, in order.
    void blend(std::span<const QPointF> centres);
    // Blends the marks; call after the last one, before the painter draws anything else.
    void finish();

private:
    SpriteBlender(QTransform toImage, uchar* bits, qsizetype bytesPerLine, QRect clip,
                  std::shared_ptr<Sprites> sprites, bool sameSpotsMerge);
    void blendInBands();
    void endRun();

    QTransform toImage_;
    uchar* bits_;
    qsizetype bytesPerLine_;
    QRect clip_;                             // image pixels that may change
    QRectF reach_;                           // centres whose mark can touch the clip
    std::shared_ptr<Sprites> sprites_;  // none when the clip is empty
    bool sameSpotsMerge_;
    // The spots' nodes are taken from one block and given back with the
    // blender: a map of a long window has hundreds of thousands of spots.
    std::pmr::monotonic_buffer_resource spotMemory_;
    std::pmr::unordered_map<std::uint64_t, int> marksAtSpot_{&spotMemory_};  // by position in sub-pixel steps
    std::uint64_t runSpot_ = 0;                           // the spot of the latest marks...
    int runLength_ = 0;                                   // ...and how many came there in a row
    std::vector<std::pair<std::int32_t, std::int32_t>> inOrder_;  // marks with an edge, in sub-pixel steps
};

} // namespace kep
