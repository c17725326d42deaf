// SPDX-License-Identifier: GPL-3.0-or-later
// Guards the charts' fast marks on a real archive: the sample archive read as
// the actions read it, the charts drawn and rendered, and every mark compared
// with a plain drawing of a disc at each reading's place. Every reading's mark
// is there, and there is no mark where no reading is.

#include "chart_interface/flash_map_places.h"
#include "archive/record_reader.h"
#include "charts/chart_factory.h"
#include "charts/plot_chart.h"

#include "chart_test_support.h"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <functional>
#include <numbers>

namespace kep {
namespace {

using test::at;

const Instant windowStart = at(2014, 3, 4, 0, 0);
const Instant windowEnd = at(2014, 3, 6, 23, 59);
const QStringList sampleFiles{"KEP_DATA_040314.CSV", "KEP_DATA_050314.CSV", "KEP_DATA_060314.CSV"};

SharedSeries sampleSeries(ColumnSet columns)
{
    return std::make_shared<const ArchiveSeries>(readArchive(QStringLiteral(KEP_SAMPLE_ARCHIVE "/"), sampleFiles,
                                                             TextEncoding::utf8(), columns, windowStart, windowEnd));
}

struct PlainPoint {
    QCPAxisRect* panel;
    double x;
    double y;
};

// Discs of `radius` page pixels at every point, drawn plainly: 255 inside, 0 outside.
QImage discs(QSize size, const std::vector<PlainPoint>& points, double radius)
{
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (const PlainPoint& p : points) {
        const QPointF centre(p.panel->axis(QCPAxis::atBottom)->coordToPixel(p.x),
                             p.panel->axis(QCPAxis::atLeft)->coordToPixel(p.y));
        if (p.panel->rect().contains(centre.toPoint()))
            painter.drawEllipse(centre, radius, radius);
    }
    return mask;
}

// Compares the mark pixels of `page` inside the panels with discs at the
// points: nearly all of each disc's core shows a mark, and nearly every mark
// pixel lies near a point. The margins allow for antialiased rims and for the
// half pixel the chart painter shifts raster drawing by. Pixels of `hidden`
// lie under something opaque drawn above the marks and are not compared.
void expectMarksAtThePoints(const QImage& page, const QList<QCPAxisRect*>& panels,
                            const std::vector<PlainPoint>& points, double radius,
                            const std::function<bool(QColor)>& isMark, const QRegion& hidden = {})
{
    ASSERT_FALSE(points.empty());
    const QImage core = discs(page.size(), points, radius - 1.2);
    const QImage nearMarks = discs(page.size(), points, radius + 1.5);
    int coreCount = 0, coreMarked = 0, marked = 0, markedNear = 0;
    for (const QCPAxisRect* panel : panels) {
        const QRect area = panel->rect().adjusted(2, 2, -2, -2);  // clear of the frame
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (hidden.contains(QPoint(x, y)))
                    continue;
                const bool mark = isMark(page.pixelColor(x, y));
                if (core.pixelColor(x, y).value() == 255) {
                    ++coreCount;
                    coreMarked += mark;
                }
                if (mark) {
                    ++marked;
                    markedNear += nearMarks.pixelColor(x, y).value() == 255;
                }
            }
        }
    }
    ASSERT_GT(coreCount, 500);
    EXPECT_GT(double(coreMarked) / coreCount, 0.97) << coreMarked << " of " << coreCount;
    EXPECT_GT(double(markedNear) / marked, 0.99) << markedNear << " of " << marked;
}

TEST(ChartMarksGuard, FlashMarksStandAtEveryFlashOfTheSampleArchive)
{
    const SharedSeries series = sampleSeries(ColumnSet::Flashes);
    const std::unique_ptr<Chart> drawn = makeChartMaker()->drawFlashes(series, windowStart, windowEnd, {});
    auto* chart = dynamic_cast<PlotChart*>(drawn.get());
    ASSERT_NE(chart, nullptr);
    const QImage page = test::onWhite(chart->render());
    QCPAxisRect* panel = chart->plot().axisRect();

    std::vector<PlainPoint> points;
    for (const std::vector<double>* slot : {&series->distance, &series->distance2, &series->distance3,
                                            &series->distance4}) {
        for (std::size_t i = 0; i < series->size(); ++i) {
            if ((*slot)[i] != 0)
                points.push_back({panel, double(series->datelist[i].seconds), (*slot)[i] / 100});
        }
    }
    // A blue-violet mark, alone or stacked, also under a translucent threshold
    // line; the blue threshold line alone has as much red as green.
    expectMarksAtThePoints(page, {panel}, points, 3 * 100 / 72.0 / 2 + 0.25,
                           [](QColor c) { return c.blue() > c.green() + 50 && c.red() > c.green() + 30; });
}

TEST(ChartMarksGuard, MapMarksStandAtEveryFlashOfTheSampleArchive)
{
    const SharedSeries series = sampleSeries(ColumnSet::Flashes);
    const std::unique_ptr<Chart> drawn = makeChartMaker()->drawFlashMap(series, windowStart, windowEnd, {});
    auto* chart = dynamic_cast<PlotChart*>(drawn.get());
    ASSERT_NE(chart, nullptr);
    const QImage page = test::onWhite(chart->render());
    QCPAxisRect* map = chart->plot().axisRect();

    // East and north of the site, from the logged distance and direction.
    std::vector<PlainPoint> points;
    const auto distances = flashSlots(*series);
    const auto directions = directionSlots(*series);
    for (std::size_t slot = 0; slot < 4; ++slot) {
        for (std::size_t i = 0; i < series->size(); ++i) {
            const double km = (*distances[slot])[i] / 100;
            const double radians = (*directions[slot])[i] * std::numbers::pi / 180;
            if (km != 0)
                points.push_back({map, km * std::sin(radians), km * std::cos(radians)});
        }
    }
    // The distance labels stand on a light box above the marks.
    QRegion labels;
    for (int i = 0; i < chart->plot().itemCount(); ++i) {
        const auto* label = qobject_cast<QCPItemText*>(chart->plot().item(i));
        if (label && label->visible() && label->brush().style() != Qt::NoBrush)
            labels += QRectF(label->topLeft->pixelPosition(), label->bottomRight->pixelPosition()).toAlignedRect();
    }
    ASSERT_FALSE(labels.isEmpty());
    // Marks are where the page differs from the same map without flashes:
    // of any colour, also under a translucent ring drawn above them.
    const std::unique_ptr<Chart> emptyDrawn = makeChartMaker()->drawFlashMap(
        std::make_shared<const ArchiveSeries>(), windowStart, windowEnd, {flashMapRange(*series, std::nullopt)});
    const QImage empty = test::onWhite(dynamic_cast<PlotChart&>(*emptyDrawn).render());
    QImage marks(page.size(), QImage::Format_RGB32);
    marks.fill(Qt::white);
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (!test::nearColour(page.pixelColor(x, y), empty.pixelColor(x, y), 40))
                marks.setPixelColor(x, y, Qt::black);
        }
    }
    expectMarksAtThePoints(marks, {map}, points, 3.5 * 100 / 72.0 / 2, [](QColor c) { return c == Qt::black; },
                           labels);
}

TEST(ChartMarksGuard, WarningMarksStandAtEveryLevelAndFlagOfTheSampleArchive)
{
    const SharedSeries series = sampleSeries(ColumnSet::Warnings);
    const std::unique_ptr<Chart> drawn = makeChartMaker()->drawWarnings(series, windowStart, windowEnd);
    auto* chart = dynamic_cast<PlotChart*>(drawn.get());
    ASSERT_NE(chart, nullptr);
    const QImage page = test::onWhite(chart->render());
    const QList<QCPAxisRect*> panels = chart->plot().axisRects();
    ASSERT_EQ(panels.size(), 2);

    std::vector<PlainPoint> points;
    for (std::size_t i = 0; i < series->size(); ++i) {
        const double t = double(series->datelist[i].seconds);
        if (series->warning_indi[i] >= 1 && series->warning_indi[i] <= 3)
            points.push_back({panels[0], t, double(series->warning_indi[i])});
        if (series->warning_flag[i] != 0)
            points.push_back({panels[1], t, double(series->warning_flag[i])});
    }
    // Yellow, orange, red and blue marks all stand far from the grey of the grid.
    expectMarksAtThePoints(page, panels, points, 5 * 100 / 72.0 / 2,
                           [](QColor c) { return std::max({c.red(), c.green(), c.blue()})
                                                     - std::min({c.red(), c.green(), c.blue()}) > 80; });
}

} // namespace
} // namespace kep
