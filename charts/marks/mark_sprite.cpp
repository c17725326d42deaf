// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_marks/mark_sprite.h"
#include "chart_marks/pixel_blend.h"

#include "parallel/parallel_steps.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <vector>
#include <utility>

namespace kep {

namespace {

// Sub-pixel positions per pixel along each axis.
constexpr int steps = 8;

// For each coverage 1 to 255 of a sprite's pixel, the factor that gives its
// channels the coverage of `count` such pixels laid on each other. The same
// for every sprite: the map's two-and-thirty looks stack the same counts.
using StackScale = std::array<double, 256>;

std::shared_ptr<const StackScale> stackScale(int count)
{
    static std::mutex lock;
    static std::map<int, std::shared_ptr<const StackScale>> scales;
    const std::lock_guard held(lock);
    // Kept from drawing to drawing, but not without end.
    constexpr std::size_t scalesKept = 1024;
    if (scales.size() >= scalesKept && !scales.contains(count))
        scales.clear();
    std::shared_ptr<const StackScale>& scale = scales[count];
    if (!scale) {
        auto made = std::make_shared<StackScale>();
        for (int alpha = 1; alpha < 256; ++alpha)
            (*made)[std::size_t(alpha)] = combinedOpacity(alpha / 255.0, count) * 255.0 / alpha;
        scale = std::move(made);
    }
    return scale;
}

} // namespace

// A position in steps of 1/steps pixel.
struct FinePoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

class Sprites {
public:
    Sprites(const MarkStyle& style, double opacity)
        : reach_(static_cast<int>(std::ceil(style.outerRadius())) + 1),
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
                painter.end();
                spans_[static_cast<std::size_t>(sy * steps + sx)] = coveredSpans(sprite);
            }
        }
    }

    int reach() const { return reach_; }

    // The first and last image rows the mark at `at` may cover.
    std::pair<int, int> rowsOf(FinePoint at) const
    {
        const int baseY = static_cast<int>(floorDivide(at.y, steps));
        return {baseY - reach_, baseY + reach_};
    }

    // Where `centre` (image pixels) lands on the grid of sub-pixel steps.
    static FinePoint fineOf(QPointF centre)
    {
        return {static_cast<std::int64_t>(std::floor(centre.x() * steps + 0.5)),
                static_cast<std::int64_t>(std::floor(centre.y() * steps + 0.5))};
    }

    // Blends `count` marks at `at` into the pixels of `clip`; the marks of one
    // spot are blended as one sprite of their stacked coverage.
    void blend(uchar* bits, qsizetype bytesPerLine, const QRect& clip, FinePoint at, int count = 1)
    {
        const int baseX = static_cast<int>(floorDivide(at.x, steps));
        const int baseY = static_cast<int>(floorDivide(at.y, steps));
        const int sub = static_cast<int>(at.y - std::int64_t(baseY) * steps) * steps
                        + static_cast<int>(at.x - std::int64_t(baseX) * steps);
        // A single mark's sprite by reference: a shared copy would count
        // references on every mark, from two threads at once.
        QImage stack;
        if (count > 1)
            stack = stacked(sub, count);
        const QImage& sprite = count > 1 ? stack : sprites_[std::size_t(sub)];
        const int left = baseX - reach_;
        const int top = baseY - reach_;
        // Only the pixels the mark covers: a round mark leaves the corners
        // of its square, and the sub-pixel offset a row or column, untouched.
        for (const Span& span : spans_[std::size_t(sub)]) {
            const int y = top + span.row;
            if (y < clip.top() || y > clip.bottom())
                continue;
            auto* row = reinterpret_cast<quint32*>(bits + y * bytesPerLine);
            const auto* source = reinterpret_cast<const quint32*>(sprite.constScanLine(span.row)) - left;
            const int first = std::max(left + span.first, clip.left());
            const int last = std::min(left + span.last, clip.right());
            if (first <= last)
                blendPixels(row + first, source + first, last - first + 1);
        }
    }

private:
    // The pixels of one row of a sprite that a mark covers, from `first` to `last`.
    struct Span {
        int row;
        int first;
        int last;
    };

    static std::vector<Span> coveredSpans(const QImage& sprite)
    {
        std::vector<Span> spans;
        for (int y = 0; y < sprite.height(); ++y) {
            const auto* row = reinterpret_cast<const quint32*>(sprite.constScanLine(y));
            int first = -1, last = -1;
            for (int x = 0; x < sprite.width(); ++x) {
                if (row[x] >> 24 == 0)
                    continue;
                if (first < 0)
                    first = x;
                last = x;
            }
            if (first >= 0)
                spans.push_back({y, first, last});
        }
        return spans;
    }

    static std::int64_t floorDivide(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0); }

    // `count` marks of one colour laid on each other at one spot: a pixel of
    // coverage a becomes one of coverage 1 - (1 - a)^count, its colour kept,
    // which is what blending the mark `count` times gives.
    // Returned as a shared copy: sprites are drawn from on several threads.
    QImage stacked(int sub, int count)
    {
        const std::lock_guard lock(stackedLock_);
        // Kept from drawing to drawing, as the same stacks come again when a
        // view is redrawn, but not without end.
        constexpr std::size_t stacksKept = 1024;
        if (stacked_.size() >= stacksKept && !stacked_.contains({sub, count}))
            stacked_.clear();
        const auto [found, added] = stacked_.try_emplace({sub, count});
        if (!added)
            return found->second;
        const std::shared_ptr<const StackScale> scale = stackScale(count);
        QImage sprite = sprites_[std::size_t(sub)].copy();
        for (int y = 0; y < sprite.height(); ++y) {
            auto* row = reinterpret_cast<quint32*>(sprite.scanLine(y));
            for (int x = 0; x < sprite.width(); ++x) {
                const double factor = (*scale)[row[x] >> 24];
                quint32 pixel = 0;
                for (int shift : {0, 8, 16, 24})
                    pixel |= quint32(std::lround(((row[x] >> shift) & 0xff) * factor)) << shift;
                row[x] = pixel;
            }
        }
        return found->second = std::move(sprite);
    }

    int reach_;  // pixels from the sprite's centre pixel to its border
    int side_;
    std::array<QImage, steps * steps> sprites_;  // by sub-pixel offset y, then x
    std::array<std::vector<Span>, steps * steps> spans_;  // of each sprite; a stack covers the same pixels
    std::mutex stackedLock_;
    std::map<std::pair<int, int>, QImage> stacked_;  // by sub-pixel offset and count
};

namespace {

// What a set of sprites is drawn from.
struct SpriteLook {
    quint64 face;
    std::optional<quint64> edge;
    double edgeWidth;
    double diameter;
    double opacity;

    bool operator==(const SpriteLook&) const = default;
};

// The sprites of a mark's look on an image. A chart draws the same few looks
// every time it is drawn, and a view drawn again on each step of a zoom
// would otherwise paint 64 sprites per layer each time. Charts may be drawn
// on several threads at once: the sprites, once made, are only read.
std::shared_ptr<Sprites> spritesOf(const MarkStyle& onImage, double opacity)
{
    // The map's colour steps and the charts' series, with room to spare;
    // the looks used longest ago go first.
    constexpr std::size_t looksKept = 48;
    static std::mutex lock;
    static std::vector<std::pair<SpriteLook, std::shared_ptr<Sprites>>> kept;
    const std::lock_guard hold(lock);
    const SpriteLook look{onImage.face.rgba64(),
                          onImage.edge ? std::optional<quint64>(onImage.edge->rgba64()) : std::nullopt,
                          onImage.edge ? onImage.edgeWidth : 0, onImage.diameter, opacity};
    auto found = std::find_if(kept.begin(), kept.end(), [&](const auto& entry) { return entry.first == look; });
    if (found == kept.end()) {
        if (kept.size() >= looksKept)
            kept.erase(kept.begin());
        kept.emplace_back(look, std::make_shared<Sprites>(onImage, opacity));
        found = kept.end() - 1;
    }
    std::rotate(found, found + 1, kept.end());
    return kept.back().second;
}

} // namespace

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
    // The painter's coordinates on the image's pixels, a high-density image's scale included.
    const QTransform toImage = painter.deviceTransform();
    if (toImage.type() > QTransform::TxScale || toImage.m11() != toImage.m22() || !(toImage.m11() > 0))
        return nullptr;
    // Drawn larger or smaller, a mark is a mark of the scaled size on the image.
    const double scale = toImage.m11();
    MarkStyle onImage = style;
    onImage.diameter *= scale;
    onImage.edgeWidth *= scale;

    QRect clip = image.rect();
    if (painter.hasClipping()) {
        if (painter.clipRegion().rectCount() > 1)
            return nullptr;
        // Pixels whose centres lie inside the clip rectangle, as the raster engine clips.
        const QRectF area = toImage.mapRect(painter.clipBoundingRect());
        clip &= QRect(QPoint(qRound(area.left()), qRound(area.top())),
                      QPoint(qRound(area.right()) - 1, qRound(area.bottom()) - 1));
    }
    auto sprites = clip.isEmpty() ? nullptr : spritesOf(onImage, style.opacity * painter.opacity());
    // The painter draws straight into these bits, so blending here keeps the
    // order with all it drew before and draws after. An image being painted is
    // never shared (copying it then makes a deep copy), so bits() copies nothing.
    // Marks of one colour give the same pixels in any order, so those that
    // land on one spot are blended once, as a stack; marks with an edge of
    // another colour are blended one by one, in order.
    return std::unique_ptr<SpriteBlender>(
        new SpriteBlender(toImage, image.bits(), image.bytesPerLine(), clip, std::move(sprites), !style.edge));
}

SpriteBlender::SpriteBlender(QTransform toImage, uchar* bits, qsizetype bytesPerLine, QRect clip,
                             std::shared_ptr<Sprites> sprites, bool sameSpotsMerge)
    : toImage_(toImage), bits_(bits), bytesPerLine_(bytesPerLine), clip_(clip), sprites_(std::move(sprites)),
      sameSpotsMerge_(sameSpotsMerge)
{
    // Centres this far outside the clip cannot touch it; leaving them out also
    // keeps far-off centres from overflowing the pixel arithmetic.
    if (sprites_) {
        const int reach = sprites_->reach() + 1;
        reach_ = QRectF(clip_).adjusted(-reach, -reach, reach, reach);
    }
}

SpriteBlender::~SpriteBlender() = default;

void SpriteBlender::blend(std::span<const QPointF> centres)
{
    if (!sprites_)
        return;
    // The painter only scales alike both ways and shifts (see forPainter).
    const double scale = toImage_.m11();
    const double left = reach_.left(), right = reach_.right(), top = reach_.top(), bottom = reach_.bottom();
    for (const QPointF& centre : centres) {
        const double x = centre.x() * scale + toImage_.dx();
        const double y = centre.y() * scale + toImage_.dy();
        if (!(x >= left && x <= right && y >= top && y <= bottom))
            continue;
        const FinePoint at = Sprites::fineOf({x, y});
        // Within the reach of the clip, a position fits 32 bits on each axis.
        if (!sameSpotsMerge_) {
            inOrder_.push_back({std::int32_t(at.x), std::int32_t(at.y)});
            continue;
        }
        // Readings a second apart mostly land on the spot of the one before:
        // they are counted here and reach the map of spots once per run.
        const std::uint64_t spot = std::uint64_t(std::uint32_t(at.x)) << 32 | std::uint32_t(at.y);
        if (runLength_ > 0 && spot == runSpot_) {
            ++runLength_;
            continue;
        }
        endRun();
        runSpot_ = spot;
        runLength_ = 1;
    }
}

void SpriteBlender::endRun()
{
    if (runLength_ > 0)
        marksAtSpot_[runSpot_] += runLength_;
    runLength_ = 0;
}

void SpriteBlender::finish()
{
    endRun();
    for (const auto& [spot, count] : marksAtSpot_) {
        const FinePoint at{std::int32_t(std::uint32_t(spot >> 32)), std::int32_t(std::uint32_t(spot))};
        sprites_->blend(bits_, bytesPerLine_, clip_, at, count);
    }
    marksAtSpot_.clear();
    blendInBands();
}

void SpriteBlender::blendInBands()
{
    if (inOrder_.empty())
        return;
    // Band after band of rows, each band's marks in drawing order: every
    // pixel still gets its marks in drawing order, while the band's rows stay
    // in the processor's cache. Marks in drawing order alone jump from row to
    // row all over the image, which takes several times as long for the
    // hundreds of thousands of marks of a long window.
    constexpr int bandRows = 32;
    const int bands = (clip_.height() + bandRows - 1) / bandRows;
    const auto bandsOf = [&](const std::pair<std::int32_t, std::int32_t>& mark) {
        const auto [first, last] = sprites_->rowsOf({mark.first, mark.second});
        return std::pair{std::clamp((first - clip_.top()) / bandRows, 0, bands - 1),
                         std::clamp((last - clip_.top()) / bandRows, 0, bands - 1)};
    };
    // The marks of each band, by a counting sort that keeps their order.
    std::vector<std::uint32_t> bandStart(std::size_t(bands) + 1, 0);
    for (const auto& mark : inOrder_) {
        const auto [first, last] = bandsOf(mark);
        for (int band = first; band <= last; ++band)
            ++bandStart[std::size_t(band) + 1];
    }
    std::partial_sum(bandStart.begin(), bandStart.end(), bandStart.begin());
    std::vector<std::uint32_t> marksOfBands(bandStart.back());
    std::vector<std::uint32_t> next(bandStart.begin(), bandStart.end() - 1);
    for (std::uint32_t i = 0; i < inOrder_.size(); ++i) {
        const auto [first, last] = bandsOf(inOrder_[i]);
        for (int band = first; band <= last; ++band)
            marksOfBands[next[std::size_t(band)]++] = i;
    }
    const auto blendBands = [&](int from, int to) {
        for (int band = from; band < to; ++band) {
            const QRect rows = clip_ & QRect(clip_.left(), clip_.top() + band * bandRows, clip_.width(), bandRows);
            for (std::uint32_t k = bandStart[std::size_t(band)]; k < bandStart[std::size_t(band) + 1]; ++k) {
                const auto& mark = inOrder_[marksOfBands[k]];
                sprites_->blend(bits_, bytesPerLine_, rows, {mark.first, mark.second});
            }
        }
    };
    // Bands share no pixel: a second thread blends the first half of the
    // marks' band entries while this one blends the rest.
    if (marksOfBands.size() < blendMarksOnTwoThreadsFrom) {
        blendBands(0, bands);
    } else {
        const auto half = std::lower_bound(bandStart.begin(), bandStart.end(), bandStart.back() / 2);
        const int split = static_cast<int>(half - bandStart.begin());
        forEachOnThreads(2, 2, [&](std::size_t i) { i == 0 ? blendBands(0, split) : blendBands(split, bands); });
    }
    inOrder_.clear();
    inOrder_.shrink_to_fit();
}

} // namespace kep
