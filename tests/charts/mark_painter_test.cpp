// SPDX-License-Identifier: GPL-3.0-or-later
// The fast ways of drawing marks against the plain one: a pre-drawn sprite on
// raster pages, merged round dots on vector pages.

#include "chart_marks/mark_merge.h"
#include "chart_marks/mark_painter.h"
#include "chart_marks/mark_sprite.h"
#include "chart_marks/pixel_blend.h"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QBuffer>
#include <QPdfWriter>
#include <QPicture>

#include <random>

namespace kep {
namespace {

const MarkStyle warningLook{QColor(0xFF, 0xA5, 0x00), std::nullopt, 0, 5 * 100 / 72.0, 1.0};
const MarkStyle flashLook{QColor(0x8A, 0x2B, 0xE2), QColor(0x69, 0x69, 0x69), 0.5 * 100 / 72.0, 3 * 100 / 72.0, 0.65};

QImage blankImage()
{
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Clustered centres at arbitrary sub-pixel positions, some off the image.
QVector<QPointF> scatteredCentres(int count)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(-4, 68), y(-4, 52), jitter(-2, 2);
    QVector<QPointF> centres;
    for (int i = 0; i < count; ++i) {
        const QPointF c(x(random), y(random));
        centres.push_back(c);
        centres.push_back(c + QPointF(jitter(random), jitter(random)));
    }
    return centres;
}

// The plain way: one antialiased ellipse per mark.
QImage drawnWithEllipses(const MarkStyle& style, const QVector<QPointF>& centres, const QRect& clip)
{
    QImage image = blankImage();
    QPainter painter(&image);
    painter.setClipRect(clip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(style.opacity);
    painter.setBrush(style.face);
    painter.setPen(style.edge ? QPen(*style.edge, style.edgeWidth) : QPen(Qt::NoPen));
    for (const QPointF& c : centres)
        painter.drawEllipse(c, style.diameter / 2, style.diameter / 2);
    return image;
}

struct Difference {
    int largest = 0;
    double mean = 0;
};

Difference difference(const QImage& a, const QImage& b)
{
    Difference d;
    long total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int shift : {0, 8, 16, 24}) {
                const int delta = std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff));
                d.largest = std::max(d.largest, delta);
                total += delta;
            }
        }
    }
    d.mean = double(total) / (a.width() * a.height() * 4);
    return d;
}

struct RasterCase {
    const char* name;
    MarkStyle style;
    QRect clip;
};

class SpriteMarks : public ::testing::TestWithParam<RasterCase> {};

// A sprite is placed to 1/8 pixel: edge pixels may differ by a fraction of
// their coverage, nothing more.
TEST_P(SpriteMarks, LookLikeEllipses)
{
    const RasterCase& row = GetParam();
    const QVector<QPointF> centres = scatteredCentres(150);
    QImage fast = blankImage();
    {
        QPainter painter(&fast);
        painter.setClipRect(row.clip);
        const auto sprites = SpriteBlender::forPainter(painter, row.style);
        ASSERT_TRUE(sprites);
        sprites->blend(centres);
        sprites->finish();
    }
    const QImage plain = drawnWithEllipses(row.style, centres, row.clip);
    ASSERT_NE(plain, blankImage());
    const Difference d = difference(fast, plain);
    EXPECT_LE(d.largest, 40);
    EXPECT_LT(d.mean, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Styles, SpriteMarks,
                         ::testing::Values(RasterCase{"opaque_warning", warningLook, QRect(0, 0, 64, 48)},
                                           RasterCase{"translucent_flash", flashLook, QRect(0, 0, 64, 48)},
                                           RasterCase{"clipped", flashLook, QRect(9, 7, 30, 20)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Marks with an edge are blended band of rows after band of rows, on two
// threads when there are many: every pixel must still get its marks in
// drawing order, exactly as blending them one at a time gives.
TEST(SpriteMarks, ManyMarksInBandsLookExactlyAsOneByOne)
{
    std::mt19937 random(11);
    // Dense enough that marks overlap and cross band edges, many enough for the second thread.
    std::uniform_real_distribution<double> x(-5, 205), y(-5, 305);
    QVector<QPointF> centres;
    for (int i = 0; i < 40000; ++i)
        centres.push_back(QPointF(x(random), y(random)));
    const auto draw = [&centres](bool oneByOne) {
        QImage image(200, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setClipRect(QRect(3, 5, 190, 290));
        const auto sprites = SpriteBlender::forPainter(painter, flashLook);
        for (const QPointF& centre : centres) {
            sprites->blend({&centre, 1});
            if (oneByOne)
                sprites->finish();
        }
        sprites->finish();
        painter.end();
        return image;
    };
    const QImage inBands = draw(false);
    const QImage oneByOne = draw(true);
    EXPECT_NE(oneByOne.pixel(100, 150), qRgb(255, 255, 255));
    EXPECT_EQ(inBands, oneByOne);
}

// Marks of one colour that land on one spot are blended once, as a stack:
// the result must be that of blending them one by one.
TEST(SpriteMarks, StackedMarksOfOneSpotLookLikeMarksDrawnOneByOne)
{
    const MarkStyle faint{QColor(0xFF, 0xA5, 0x00), std::nullopt, 0, 7, 0.2};
    QVector<QPointF> centres;
    for (int i = 0; i < 40; ++i) {
        centres.push_back(QPointF(20.3, 20.3));
        centres.push_back(QPointF(23.01 + (i % 3) * 0.01, 21.5));  // within one sub-pixel step
        if (i % 4 == 0)
            centres.push_back(QPointF(40.6, 30.2));
    }
    for (const MarkStyle& style : {faint, warningLook}) {
        QImage fast = blankImage();
        {
            QPainter painter(&fast);
            const auto sprites = SpriteBlender::forPainter(painter, style);
            EXPECT_TRUE(sprites) << "opacity " << style.opacity;
            if (!sprites)
                continue;
            sprites->blend(centres);
            sprites->finish();
        }
        // Against ellipses at the sprites' positions, 1/8 pixel: a stack of
        // 40 marks would magnify any difference in where a mark lies. Qt rounds
        // each of the 40 blends, so a rare pixel differs by a few levels more.
        QVector<QPointF> onSteps;
        for (const QPointF& c : centres)
            onSteps.push_back(QPointF(std::floor(c.x() * 8 + 0.5) / 8, std::floor(c.y() * 8 + 0.5) / 8));
        const Difference d = difference(fast, drawnWithEllipses(style, onSteps, QRect(0, 0, 64, 48)));
        EXPECT_LE(d.largest, 16) << "opacity " << style.opacity;
        EXPECT_LT(d.mean, 0.2) << "opacity " << style.opacity;
    }
}

TEST(SpriteMarks, QCustomPlotPainterTakesTheFastPathWithItsHalfPixelShift)
{
    const QVector<QPointF> centres = scatteredCentres(40);
    QImage viaPaintMarks = blankImage();
    {
        QCPPainter painter(&viaPaintMarks);
        paintMarks(painter, flashLook, centres);
    }
    // QCPPainter moves raster drawing by half a pixel when antialiasing.
    QVector<QPointF> shifted;
    for (const QPointF& c : centres)
        shifted.push_back(c + QPointF(0.5, 0.5));
    EXPECT_LE(difference(viaPaintMarks, drawnWithEllipses(flashLook, shifted, QRect(0, 0, 64, 48))).largest, 40);
}

// A window draws a chart larger, or on a high-density screen: marks scaled
// alike both ways are sprites of the scaled size, where ellipses drawn
// through the same painter would lie.
TEST(SpriteMarks, ScaledAlikeBothWaysLookLikeEllipsesScaledSo)
{
    const QVector<QPointF> centres = scatteredCentres(60);
    const struct {
        const char* name;
        double scale;       // by the painter
        qreal pixelRatio;   // of the image
    } rows[] = {{"painter scaled by 1.5", 1.5, 1}, {"image of pixel ratio 2", 1, 2}, {"both", 0.8, 2}};
    for (const auto& row : rows) {
        const auto draw = [&](bool sprites) {
            QImage image(QSize(128, 96), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(row.pixelRatio);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.scale(row.scale, row.scale);
            if (sprites) {
                const auto blender = SpriteBlender::forPainter(painter, flashLook);
                EXPECT_TRUE(blender) << row.name;
                if (blender) {
                    blender->blend(centres);
                    blender->finish();
                }
            } else {
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setOpacity(flashLook.opacity);
                applyMarkLook(painter, flashLook);
                for (const QPointF& c : centres)
                    painter.drawEllipse(c, flashLook.diameter / 2, flashLook.diameter / 2);
            }
            return image;
        };
        const QImage plain = draw(false);
        const Difference d = difference(draw(true), plain);
        EXPECT_LE(d.largest, 60) << row.name;
        EXPECT_LT(d.mean, 1.5) << row.name;
    }
}

TEST(SpriteMarks, RefusedForStretchedTurnedOrVectorPainters)
{
    QImage image = blankImage();
    QPainter stretched(&image);
    stretched.scale(2, 1);
    EXPECT_FALSE(SpriteBlender::forPainter(stretched, warningLook));
    stretched.resetTransform();
    stretched.rotate(30);
    EXPECT_FALSE(SpriteBlender::forPainter(stretched, warningLook));
    stretched.resetTransform();
    stretched.scale(-1, -1);
    EXPECT_FALSE(SpriteBlender::forPainter(stretched, warningLook));

    QPicture picture;
    QPainter recording(&picture);
    EXPECT_FALSE(SpriteBlender::forPainter(recording, warningLook));
}

// Vector marks recorded as on a PDF page, then played onto an image.
QImage drawnAsVector(const MarkStyle& style, const QVector<QPointF>& centres)
{
    QPicture picture;
    {
        QCPPainter painter(&picture);
        painter.setMode(QCPPainter::pmVectorized);
        paintMarks(painter, style, centres);
    }
    QImage image = blankImage();
    QPainter player(&image);
    player.setRenderHint(QPainter::Antialiasing);
    picture.play(&player);
    return image;
}

struct VectorCase {
    const char* name;
    MarkStyle style;
    QVector<QPointF> centres;
};

class VectorMarks : public ::testing::TestWithParam<VectorCase> {};

// Dots for opaque marks and merged translucent marks look like the ellipses they stand for.
TEST_P(VectorMarks, LookLikeEllipses)
{
    const VectorCase& row = GetParam();
    const Difference d = difference(drawnAsVector(row.style, row.centres),
                                    drawnWithEllipses(row.style, row.centres, QRect(0, 0, 64, 48)));
    EXPECT_LE(d.largest, 40);
    EXPECT_LT(d.mean, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VectorMarks,
    ::testing::Values(VectorCase{"opaque_scattered", warningLook, scatteredCentres(100)},
                      VectorCase{"opaque_with_edge", {Qt::red, QColor(Qt::black), 1.5, 8, 1.0}, scatteredCentres(30)},
                      VectorCase{"translucent_stacked_in_one_cell",
                                 flashLook,
                                 {QPointF(20.01, 20.01), QPointF(20.02, 20.03), QPointF(20.05, 20.04),
                                  QPointF(40.5, 30.5)}},
                      VectorCase{"translucent_neighbours", flashLook, {QPointF(20, 20), QPointF(21, 20)}}),
    [](const auto& info) { return std::string(info.param.name); });

QByteArray pdfOf(const MarkStyle& style, const QVector<QPointF>& centres)
{
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&bytes);
        pdf.setResolution(100);
        QCPPainter painter(&pdf);
        painter.setMode(QCPPainter::pmVectorized);
        paintMarks(painter, style, centres);
    }
    return bytes.data();
}

TEST(PdfMarks, ManyOpaqueMarksStaySmallAndVector)
{
    const QVector<QPointF> one{QPointF(100, 100)};
    QVector<QPointF> many;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> x(50, 750), y(50, 550);
    for (int i = 0; i < 20000; ++i)
        many.push_back(QPointF(x(random), y(random)));
    const QByteArray single = pdfOf(warningLook, one), page = pdfOf(warningLook, many);
    EXPECT_FALSE(page.contains("/Subtype /Image"));
    EXPECT_FALSE(single.contains("/Subtype /Image"));
    // A native round dot: a few bytes a mark once compressed, where an ellipse takes about 90.
    EXPECT_LT(double(page.size() - single.size()) / many.size(), 30.0);
}

TEST(PdfMarks, MarksOfOneCellCostNothingMore)
{
    QVector<QPointF> stacked;
    for (int i = 0; i < 5000; ++i)
        stacked.push_back(QPointF(100.01 + i * 1e-5, 100.02));
    EXPECT_LT(pdfOf(warningLook, stacked).size(), pdfOf(warningLook, {QPointF(100, 100)}).size() + 20);
}

struct MergeCase {
    const char* name;
    QVector<QPointF> centres;
    std::vector<std::pair<QPointF, int>> merged;  // centre and count, in order
};

class MergeByCell : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeByCell, KeepsFirstOfEachCellInOrder)
{
    const MergeCase& row = GetParam();
    CellMerge cells(0.1);
    for (const QPointF& centre : row.centres)
        cells.add(centre);
    const std::vector<MergedMark>& merged = cells.marks();
    ASSERT_EQ(merged.size(), row.merged.size());
    for (std::size_t i = 0; i < merged.size(); ++i) {
        EXPECT_FLOAT_EQ(merged[i].x, float(row.merged[i].first.x())) << i;
        EXPECT_FLOAT_EQ(merged[i].y, float(row.merged[i].first.y())) << i;
        EXPECT_EQ(merged[i].count, row.merged[i].second) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeByCell,
    ::testing::Values(
        MergeCase{"same_cell", {QPointF(1.01, 2.01), QPointF(1.09, 2.09)}, {{QPointF(1.01, 2.01), 2}}},
        MergeCase{"next_cell_in_x", {QPointF(1.01, 2.01), QPointF(1.11, 2.01)},
                  {{QPointF(1.01, 2.01), 1}, {QPointF(1.11, 2.01), 1}}},
        MergeCase{"next_cell_in_y", {QPointF(1.01, 2.01), QPointF(1.01, 2.11)},
                  {{QPointF(1.01, 2.01), 1}, {QPointF(1.01, 2.11), 1}}},
        MergeCase{"either_side_of_zero", {QPointF(-0.01, 5.05), QPointF(0.01, 5.05)},
                  {{QPointF(-0.01, 5.05), 1}, {QPointF(0.01, 5.05), 1}}},
        MergeCase{"first_keeps_its_place",
                  {QPointF(3.01, 3.01), QPointF(7, 7), QPointF(3.02, 3.02), QPointF(7.01, 7.01), QPointF(9, 9)},
                  {{QPointF(3.01, 3.01), 2}, {QPointF(7, 7), 2}, {QPointF(9, 9), 1}}},
        MergeCase{"far_off_page", {QPointF(1e12, 1), QPointF(1e12 + 1e6, 1)}, {{QPointF(1e12, 1), 2}}},
        MergeCase{"none", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Against a painter laying one translucent fill on a white page again and
// again, in 16 bits a channel so that its rounding stays below the tolerance.
TEST(CombinedOpacity, IsWhatPaintingTheMarkOverAndOverGives)
{
    const QColor face(0x8A, 0x2B, 0xE2);
    for (const double opacity : {0.65, 0.2, 0.5, 1.0}) {
        for (const int count : {1, 2, 3, 10}) {
            QImage page(4, 4, QImage::Format_RGBA64_Premultiplied);
            page.fill(Qt::white);
            {
                // The opacity as the colour's alpha: a painter's own opacity has 8 bits only.
                QColor translucent = face;
                translucent.setAlphaF(float(opacity));
                QPainter painter(&page);
                for (int i = 0; i < count; ++i)
                    painter.fillRect(page.rect(), translucent);
            }
            // The share of the white page that still shows, on the red channel.
            const double whiteLeft = (page.pixelColor(1, 1).redF() - face.redF()) / (1 - face.redF());
            EXPECT_NEAR(combinedOpacity(opacity, count), 1 - whiteLeft, 5e-4) << opacity << " x " << count;
        }
    }
}

// A row of pixels blended at once gives what blending them one by one gives:
// every premultiplied source over any destination, rows of every length.
TEST(PixelBlend, ARowBlendsAsItsPixelsOneByOne)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<quint32> byte(0, 255);
    const auto premultiplied = [&] {
        const quint32 alpha = byte(random);
        quint32 pixel = alpha << 24;
        for (int shift : {0, 8, 16})
            pixel |= (alpha == 0 ? 0 : byte(random) % (alpha + 1)) << shift;
        return pixel;
    };
    for (int round = 0; round < 20000; ++round) {
        const int count = round % 11;
        std::vector<quint32> source(std::size_t(count) + 1);
        std::vector<quint32> row(source.size());
        for (std::size_t i = 0; i < source.size(); ++i) {
            // The extremes now and then: clear and opaque sources, black and white rows.
            source[i] = round % 7 == 0 ? (byte(random) % 2 ? 0xFFFFFFFFu : 0u) : premultiplied();
            row[i] = round % 5 == 0 ? (byte(random) % 2 ? 0xFFFFFFFFu : 0xFF000000u) : byte(random) * 0x01010101u ^ quint32(random());
        }
        std::vector<quint32> oneByOne = row;
        for (int i = 0; i < count; ++i)
            blendPixel(oneByOne[std::size_t(i)], source[std::size_t(i)]);
        blendPixels(row.data(), source.data(), count);
        ASSERT_EQ(row, oneByOne) << "round " << round;
    }
}

} // namespace
} // namespace kep
