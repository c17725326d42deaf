#include "mark_sprite.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <array>
#include <cmath>

namespace kep {

namespace {

// Sub-pixel positions per pixel along each axis.
constexpr int steps = 8;

// source over destination, premultiplied: d = s + d * (255 - alpha(s)) / 255,
// rounded as Qt's own raster blending does.
inline quint32 multiplyChannels(quint32 pixel, quint32 factor)
{
    quint32 redBlue = (pixel & 0xff00ff) * factor;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 alphaGreen = ((pixel >> 8) & 0xff00ff) * factor;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return alphaGreen | redBlue;
}

inline void blendPixel(quint32& destination, quint32 source)
{
    const quint32 alpha = source >> 24;
    if (alpha == 255)
        destination = source;
    else if (alpha != 0)
        destination = source + multiplyChannels(destination, 255 - alpha);
}

} // namespace

class Sprites {
public:
    Sprites(const MarkStyle& style, double opacity)
        : reach_(static_cast<int>(std::ceil((style.diameter + (style.edge ? style.edgeWidth : 0)) / 2)) + 1),
          side_(2 * reach_ + 1)
    {
        for (int sy = 0; sy < steps; ++sy) {
            for (int sx = 0; sx < steps; ++sx) {
                QImage& sprite = sprites_[static_cast<std::size_t>(sy * steps + sx)];
                sprite = QImage(side_, side_, QImage::Format_ARGB32_Premultiplied);
                sprite.fill(Qt::transparent);
                QPainter painter(&sprite);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setOpacity(opacity);
                applyMarkLook(painter, style);
                const QPointF centre(reach_ + double(sx) / steps, reach_ + double(sy) / steps);
                painter.drawEllipse(centre, style.diameter / 2, style.diameter / 2);
            }
        }
    }

    int reach() const { return reach_; }

    // Blends the mark centred at `centre` (image pixels) into the pixels of `clip`.
    void blend(uchar* bits, qsizetype bytesPerLine, const QRect& clip, QPointF centre) const
    {
        const double fineX = std::floor(centre.x() * steps + 0.5);
        const double fineY = std::floor(centre.y() * steps + 0.5);
        const int baseX = static_cast<int>(std::floor(fineX / steps));
        const int baseY = static_cast<int>(std::floor(fineY / steps));
        const int subX = static_cast<int>(fineX) - baseX * steps;
        const int subY = static_cast<int>(fineY) - baseY * steps;
        const QImage& sprite = sprites_[static_cast<std::size_t>(subY * steps + subX)];
        const QRect area = QRect(baseX - reach_, baseY - reach_, side_, side_) & clip;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            auto* row = reinterpret_cast<quint32*>(bits + y * bytesPerLine);
            const auto* source = reinterpret_cast<const quint32*>(sprite.constScanLine(y - (baseY - reach_)));
            source -= baseX - reach_;
            for (int x = area.left(); x <= area.right(); ++x)
                blendPixel(row[x], source[x]);
        }
    }

private:
    int reach_;  // pixels from the sprite's centre pixel to its border
    int side_;
    std::array<QImage, steps * steps> sprites_;  // by sub-pixel offset y, then x
};

void applyMarkLook(QPainter& painter, const MarkStyle& style)
{
    painter.setBrush(style.face);
    if (style.edge)
        painter.setPen(QPen(*style.edge, style.edgeWidth));
    else
        painter.setPen(Qt::NoPen);
}

std::unique_ptr<SpriteBlender> SpriteBlender::forPainter(QPainter& painter, const MarkStyle& style)
{
    QPaintDevice* device = painter.device();
    if (device == nullptr || device->devType() != QInternal::Image || painter.paintEngine() == nullptr
        || painter.paintEngine()->type() != QPaintEngine::Raster
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    auto& image = *static_cast<QImage*>(device);
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
        return nullptr;
    const QTransform toImage = painter.combinedTransform();
    if (toImage.type() > QTransform::TxTranslate)
        return nullptr;

    QRect clip = image.rect();
    if (painter.hasClipping()) {
        if (painter.clipRegion().rectCount() > 1)
            return nullptr;
        // Pixels whose centres lie inside the clip rectangle, as the raster engine clips.
        const QRectF area = toImage.mapRect(painter.clipBoundingRect());
        clip &= QRect(QPoint(qRound(area.left()), qRound(area.top())),
                      QPoint(qRound(area.right()) - 1, qRound(area.bottom()) - 1));
    }
    auto sprites = clip.isEmpty() ? nullptr : std::make_unique<const Sprites>(style, style.opacity * painter.opacity());
    // The painter draws straight into these bits, so blending here keeps the
    // order with all it drew before and draws after. An image being painted is
    // never shared (copying it then makes a deep copy), so bits() copies nothing.
    return std::unique_ptr<SpriteBlender>(
        new SpriteBlender(toImage, image.bits(), image.bytesPerLine(), clip, std::move(sprites)));
}

SpriteBlender::SpriteBlender(QTransform toImage, uchar* bits, qsizetype bytesPerLine, QRect clip,
                             std::unique_ptr<const Sprites> sprites)
    : toImage_(toImage), bits_(bits), bytesPerLine_(bytesPerLine), clip_(clip), sprites_(std::move(sprites))
{
    // Centres this far outside the clip cannot touch it; leaving them out also
    // keeps far-off centres from overflowing the pixel arithmetic.
    if (sprites_) {
        const int reach = sprites_->reach() + 1;
        reach_ = QRectF(clip_).adjusted(-reach, -reach, reach, reach);
    }
}

SpriteBlender::~SpriteBlender() = default;

void SpriteBlender::blend(QPointF centre)
{
    const QPointF onImage = toImage_.map(centre);
    if (sprites_ && reach_.contains(onImage))
        sprites_->blend(bits_, bytesPerLine_, clip_, onImage);
}

} // namespace kep
