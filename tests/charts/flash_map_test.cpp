// SPDX-License-Identifier: GPL-3.0-or-later
// The flash map: flashes at their bearing and distance, rings at the
// reference distances, colours by time, the range, the texts, the pointer.

#include "archive/failure.h"
#include "charts/chart_factory.h"
#include "charts/date_ticker.h"
#include "charts/plot_chart.h"

#include "chart_test_support.h"

#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kep {
namespace {

using test::at;
using test::FlashReading;

const Instant windowStart = at(2014, 3, 6, 1, 0);
const Instant windowEnd = at(2014, 3, 6, 3, 0);
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A flash map drawn through the chart maker, as the action draws it, and rendered.
struct DrawnMap {
    std::unique_ptr<Chart> result;
    PlotChart* chart = nullptr;
    QCPAxisRect* map = nullptr;
    QImage page;

    DrawnMap(const std::vector<FlashReading>& readings, const FlashMapOptions& options = {},
             Instant start = windowStart, Instant end = windowEnd)
    {
        result = makeChartMaker()->drawFlashMap(std::make_shared<const ArchiveSeries>(test::flashSeries(readings)),
                                                start, end, options);
        chart = dynamic_cast<PlotChart*>(result.get());
        if (!chart)
            return;
        render();
        map = chart->plot().axisRect();
    }

    void render() { page = test::onWhite(chart->render()); }

    // The site: where the axes put 0 km east and 0 km north.
    QPointF centre() const
    {
        return {map->axis(QCPAxis::atBottom)->coordToPixel(0), map->axis(QCPAxis::atLeft)->coordToPixel(0)};
    }

    double pixelsPerKm() const
    {
        return map->axis(QCPAxis::atBottom)->coordToPixel(1) - map->axis(QCPAxis::atBottom)->coordToPixel(0);
    }

    // Where a flash at `bearing` degrees clockwise from north and `km` from the site belongs.
    QPointF expected(double bearing, double km) const
    {
        const double radians = bearing * std::numbers::pi / 180;
        const double r = km * pixelsPerKm();
        return centre() + QPointF(r * std::sin(radians), -r * std::cos(radians));
    }

    QString title() const { return qobject_cast<QCPTextElement*>(chart->plot().plotLayout()->element(0, 0))->text(); }

    // The texts of the items beneath the map's plot area: the note.
    QString note() const
    {
        for (int i = 0; i < chart->plot().itemCount(); ++i) {
            const auto* text = qobject_cast<QCPItemText*>(chart->plot().item(i));
            if (text && text->position->type() == QCPItemPosition::ptAxisRectRatio)
                return text->text();
        }
        return QStringLiteral("<no note>");
    }
};

// How much of a dark blue-violet mark of the window's start covers `c`, from
// 0 (none: white, grey, or a threshold ring over white) to 1.
double earlyMarkCover(const QColor& c)
{
    // #440154 over white keeps green lowest, by 67 parts of 255 for full cover.
    return std::clamp((std::min(c.red(), c.blue()) - c.green()) / 67.0, 0.0, 1.0);
}

// The centre of the early mark about the point `around`, weighted by its cover; nothing without one.
std::optional<QPointF> earlyMarkCentre(const QImage& page, QPointF around)
{
    constexpr int reach = 7;
    double weight = 0, x = 0, y = 0;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint pixel(qRound(around.x()) + dx, qRound(around.y()) + dy);
            const double w = earlyMarkCover(page.pixelColor(pixel));
            // Pixel centres lie half a pixel inside their corner.
            weight += w;
            x += w * (pixel.x() + 0.5);
            y += w * (pixel.y() + 0.5);
        }
    }
    if (weight < 3)
        return std::nullopt;
    return QPointF(x / weight, y / weight);
}

struct PlaceCase {
    const char* name;
    double direction;  // as logged
    double km;
    int slot;          // 0 to 3
    double bearing;    // where it belongs
};

const PlaceCase placeCases[] = {
    {"north_straight_above_the_site", 0, 30, 0, 0},
    {"east_to_the_right", 90, 30, 0, 90},
    {"south_below", 180, 45, 0, 180},
    {"west_to_the_left", 270, 30, 0, 270},
    {"minus_90_is_west", -90, 50, 0, 270},
    {"450_is_east", 450, 50, 0, 90},
    {"1e20_is_280", 1e20, 40, 0, 280},
    {"on_the_orange_ring", 120, 18.52, 1, 120},
    {"on_the_yellow_ring", 210, 55.56, 2, 210},
    {"slot_four", 150, 70, 3, 150},
    {"farthest", 60, 80, 0, 60},
};

std::vector<FlashReading> placeReadings()
{
    std::vector<FlashReading> readings;
    for (const PlaceCase& c : placeCases) {
        FlashReading r{windowStart, {}, {}};
        r.distance[std::size_t(c.slot)] = c.km * 100;
        r.direction[std::size_t(c.slot)] = c.direction;
        readings.push_back(r);
    }
    return readings;
}

TEST(FlashMap, FlashesLandAtTheirBearingAndDistanceWithinAPixel)
{
    const DrawnMap drawn(placeReadings());
    ASSERT_NE(drawn.map, nullptr);
    // The farthest flash, at 80 km, sets the range to the 83.34 km reference distance.
    EXPECT_NEAR(drawn.map->axis(QCPAxis::atBottom)->range().upper, 83.34, 5);
    for (const PlaceCase& c : placeCases) {
        const QPointF expected = drawn.expected(c.bearing, c.km);
        const std::optional<QPointF> found = earlyMarkCentre(drawn.page, expected);
        ASSERT_TRUE(found) << c.name;
        EXPECT_NEAR(found->x(), expected.x(), 1.0) << c.name;
        EXPECT_NEAR(found->y(), expected.y(), 1.0) << c.name;
    }
    // North above the site, east to its right, to the pixel.
    EXPECT_NEAR(drawn.expected(0, 30).x(), drawn.centre().x(), 1e-9);
    EXPECT_LT(drawn.expected(0, 30).y(), drawn.centre().y());
    EXPECT_GT(drawn.expected(90, 30).x(), drawn.centre().x());
}

TEST(FlashMap, AFlashWithoutAFiniteDirectionLeavesTheMapAsItWas)
{
    const DrawnMap without(placeReadings());
    std::vector<FlashReading> readings = placeReadings();
    readings.push_back({windowStart, {2000, 3000, 0, 0}, {nan, std::numeric_limits<double>::infinity(), 0, 0}});
    const DrawnMap with(readings);
    ASSERT_NE(with.map, nullptr);
    const QRect plotArea = with.map->rect();
    EXPECT_TRUE(with.page.copy(plotArea) == without.page.copy(plotArea));
    EXPECT_EQ(with.note().toStdString(), "Not on the map: 2 flashes without a direction");
    EXPECT_EQ(without.note().toStdString(), "");
}

// The colours along a ray that crosses the rings: white page, light grey
// grid, the edge, and each ring drawn at 0.4 over white (at 37.04 km grey
// and yellow, one over the other).
const QColor black(Qt::black), white(Qt::white), grid(0xD3, 0xD3, 0xD3), greyAndYellow(0xE0, 0xE0, 0x97);
const QColor red = test::overWhite(QColor(0xFF, 0x00, 0x00), 0.4), orange = test::overWhite(QColor(0xFF, 0xA5, 0x00), 0.4),
             yellow = test::overWhite(QColor(0xFF, 0xFF, 0x00), 0.4), blue = test::overWhite(QColor(0x00, 0x00, 0xFF), 0.4);

double distance(const QColor& a, const QColor& b)
{
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

// Mean distance from the site, along the ray at `bearing`, of the pixels
// nearer to `colour` than to any other colour of the rays; -1 for none.
double ringRadius(const DrawnMap& drawn, double bearing, const QColor& colour)
{
    const double radians = bearing * std::numbers::pi / 180;
    const QPointF along(std::sin(radians), -std::cos(radians));
    int count = 0;
    double sum = 0;
    // Out to a little beyond the edge.
    for (double r = 0; r < 285; r += 0.25) {
        const QColor c = drawn.page.pixelColor((drawn.centre() + r * along).toPoint());
        const QColor nearest = std::min({black, white, grid, greyAndYellow, red, orange, yellow, blue},
                                        [&](const QColor& a, const QColor& b) { return distance(c, a) < distance(c, b); });
        if (nearest == colour) {
            ++count;
            sum += r;
        }
    }
    return count > 0 ? sum / count : -1;
}

TEST(FlashMap, RingsLieAtTheReferenceDistancesAndTheEdgeAtTheRange)
{
    const DrawnMap drawn({}, FlashMapOptions{100.0});
    ASSERT_NE(drawn.map, nullptr);
    // Between the spokes of 270 and 300 degrees, clear of every label.
    constexpr double ray = 285;
    const double edge = ringRadius(drawn, ray, black);
    EXPECT_NEAR(edge, 100 * drawn.pixelsPerKm(), 1.0);
    const std::pair<double, QColor> rings[] = {{9.26, red}, {18.52, orange}, {55.56, yellow}, {83.34, blue}};
    for (const auto& [km, colour] : rings)
        EXPECT_NEAR(ringRadius(drawn, ray, colour), edge * km / 100, 1.0) << km << " km";
}

// The distance labels drawn, on their light boxes, in the order they were added.
std::vector<std::string> distanceLabels(const DrawnMap& drawn)
{
    std::vector<std::string> labels;
    for (int i = 0; i < drawn.chart->plot().itemCount(); ++i) {
        const auto* text = qobject_cast<QCPItemText*>(drawn.chart->plot().item(i));
        if (text && text->visible() && text->brush().style() != Qt::NoBrush)
            labels.push_back(text->text().toStdString());
    }
    return labels;
}

TEST(FlashMap, RingsInsideTheRangeAndTheEdgeAreLabelledWhereThereIsRoom)
{
    struct Case {
        double range;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {100, {"9.26 km", "18.52 km", "37.04 km", "55.56 km", "83.34 km", "100 km"}},
        {83.34, {"9.26 km", "18.52 km", "37.04 km", "55.56 km", "83.34 km"}},
        {20, {"9.26 km", "18.52 km", "20 km"}},
        {12.5, {"9.26 km", "12.5 km"}},
        {5, {"5 km"}},
        // Near the site the rings crowd: only those with room for a label get one.
        {1000, {"83.34 km", "1000 km"}},
    };
    for (const Case& c : cases) {
        const DrawnMap drawn({}, FlashMapOptions{c.range});
        ASSERT_NE(drawn.chart, nullptr);
        EXPECT_EQ(distanceLabels(drawn), c.labels) << c.range << " km";
    }
}

TEST(FlashMap, OnlyTheRingsInsideTheRangeAreDrawn)
{
    const DrawnMap drawn({}, FlashMapOptions{20.0});
    ASSERT_NE(drawn.map, nullptr);
    for (const QColor& beyond : {yellow, blue})
        EXPECT_EQ(test::countPixels(drawn.page, drawn.map->rect(), test::closeTo(beyond, 12)), 0) << beyond.name().toStdString();
    EXPECT_NEAR(ringRadius(drawn, 285, red), 9.26 * drawn.pixelsPerKm(), 1.0);
}

TEST(FlashMap, AFixedRangeLeavesFartherFlashesOffTheMapAndSaysHowMany)
{
    const DrawnMap drawn({{windowStart, {3000, 2000, 0, 0}, {45, 135, 0, 0}}}, FlashMapOptions{20.0});
    ASSERT_NE(drawn.map, nullptr);
    // The flash at exactly 20 km lies on the edge; the one at 30 km nowhere
    // (not at the edge, nor anywhere else around the map).
    const std::optional<QPointF> onEdge = earlyMarkCentre(drawn.page, drawn.expected(135, 20));
    ASSERT_TRUE(onEdge);
    EXPECT_NEAR(onEdge->x(), drawn.expected(135, 20).x(), 1.0);
    EXPECT_NEAR(onEdge->y(), drawn.expected(135, 20).y(), 1.0);
    const auto marked = [](QColor c) { return earlyMarkCover(c) > 0.3; };
    const int all = test::countPixels(drawn.page, drawn.map->outerRect(), marked);
    const QRect aroundEdgeFlash = QRect(drawn.expected(135, 20).toPoint(), QSize()).adjusted(-8, -8, 8, 8);
    EXPECT_EQ(test::countPixels(drawn.page, aroundEdgeFlash, marked), all);
    EXPECT_EQ(drawn.note().toStdString(), "Not on the map: 1 flash outside the range");
    EXPECT_EQ(drawn.title().toStdString(), "KEP-5XX flash map\n06/03/2014 01:00 to 06/03/2014 03:00, 2 flashes");
}

TEST(FlashMap, AFixedRangeMustBeAFiniteDistanceAbove0)
{
    const auto series = std::make_shared<const ArchiveSeries>(test::flashSeries({{windowStart, {500, 0, 0, 0}}}));
    for (const double range : {0.0, -5.0, nan, std::numeric_limits<double>::infinity()})
        EXPECT_THROW(makeChartMaker()->drawFlashMap(series, windowStart, windowEnd, {range}), Failure)
            << range;
    EXPECT_NE(makeChartMaker()->drawFlashMap(series, windowStart, windowEnd, {1e-3}), nullptr);
}

TEST(FlashMap, LaterFlashesAreLighterAndLieOverEarlierOnes)
{
    const Instant middle = at(2014, 3, 6, 2, 0);
    // The late flash on the shared spot comes first in reading order.
    DrawnMap drawn({{windowEnd, {3000, 0, 0, 0}, {45, 0, 0, 0}},
                    {windowStart, {3000, 4000, 0, 0}, {45, 135, 0, 0}},
                    {middle, {4000, 0, 0, 0}, {225, 0, 0, 0}},
                    {windowEnd, {4000, 0, 0, 0}, {315, 0, 0, 0}}});
    ASSERT_NE(drawn.map, nullptr);
    const auto colourAt = [&](double bearing, double km) {
        return drawn.page.pixelColor(drawn.expected(bearing, km).toPoint());
    };
    const QColor early = colourAt(135, 40), mid = colourAt(225, 40), late = colourAt(315, 40);
    EXPECT_LT(early.lightness(), mid.lightness());
    EXPECT_LT(mid.lightness(), late.lightness());
    EXPECT_GT(earlyMarkCover(early), 0.9) << early.name().toStdString();
    EXPECT_TRUE(test::nearColour(late, QColor(0xFD, 0xE7, 0x25), 12)) << late.name().toStdString();
    EXPECT_EQ(colourAt(45, 30), late) << colourAt(45, 30).name().toStdString();

    // Shown from the middle on, the middle flash is the earliest: dark, and
    // the early flashes are gone.
    drawn.chart->showTime(middle, windowEnd);
    drawn.render();
    EXPECT_GT(earlyMarkCover(colourAt(225, 40)), 0.9) << colourAt(225, 40).name().toStdString();
    EXPECT_EQ(colourAt(135, 40), QColor(Qt::white)) << colourAt(135, 40).name().toStdString();
    EXPECT_EQ(drawn.title().toStdString(), "KEP-5XX flash map\n06/03/2014 02:00 to 06/03/2014 03:00, 3 flashes");
}

TEST(FlashMap, TheMarkUnderThePointerIsTheTopmostFlashThere)
{
    const Instant middle = at(2014, 3, 6, 2, 0);
    DrawnMap drawn({{windowEnd, {3000, 0, 0, 0}, {45, 0, 0, 0}},
                    {windowStart, {0, 0, 3000, 0}, {0, 0, 45, 0}},
                    {middle, {0, 5000, 0, 0}, {0, 200, 0, 0}}});
    ASSERT_NE(drawn.map, nullptr);
    EXPECT_EQ(drawn.chart->markNear(drawn.expected(45, 30) + QPointF(1, 1), 4), (MarkHit{0, 1}));
    EXPECT_EQ(drawn.chart->markNear(drawn.expected(200, 50) + QPointF(-2, 0), 4), (MarkHit{2, 2}));
    EXPECT_EQ(drawn.chart->markNear(drawn.expected(200, 40), 4), std::nullopt);
    // Shown without the late flash, the early one under it is the mark there.
    drawn.chart->showTime(windowStart, middle);
    drawn.render();
    EXPECT_EQ(drawn.chart->markNear(drawn.expected(45, 30), 4), (MarkHit{1, 3}));
}

TEST(FlashMap, ColourBarCarriesTheTicksOfTheRangesBandLabelledWhereThereIsRoom)
{
    struct Case {
        Instant from;
        Instant to;
        int labelEvery;  // ticks per label
    };
    const Case cases[] = {
        {at(2014, 3, 4, 0, 0), at(2014, 3, 7, 0, 0), 1},  // 7 ticks, 12 hours apart
        {at(2014, 3, 5, 0, 0), at(2014, 3, 7, 0, 0), 2},  // 49 ticks, an hour apart
        {at(2014, 3, 6, 0, 0), at(2014, 3, 6, 12, 0), 2},  // 49 ticks, 15 minutes apart
    };
    DrawnMap drawn({{windowStart, {3000, 0, 0, 0}}}, {}, cases[0].from, cases[0].to);
    ASSERT_NE(drawn.map, nullptr);
    for (const Case& c : cases) {
        drawn.chart->showTime(c.from, c.to);
        drawn.render();
        QCPAxis& time = drawn.chart->timeAxis();
        const DateAxisBand band = chooseDateAxisBand(c.from, c.to);
        std::vector<double> expected;
        for (const Instant t : dateTicks(c.from, c.to, band))
            expected.push_back(double(t.seconds));
        const QVector<double> ticks = time.tickVector();
        EXPECT_EQ(std::vector<double>(ticks.begin(), ticks.end()), expected) << band.number;
        const QVector<QString> labels = time.tickVectorLabels();
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const auto t = static_cast<std::int64_t>(ticks[i]);
            const bool labelled = t / band.spacingSeconds % c.labelEvery == 0;
            EXPECT_EQ(labels[i].toStdString(), labelled ? formatInstant(Instant{t}, band.labelPattern).toStdString() : "")
                << band.number << ", tick " << i;
        }
        EXPECT_EQ(time.label(), dateAxisTitle(band, c.from));
        EXPECT_EQ(time.range(), QCPRange(double(c.from.seconds), double(c.to.seconds)));
    }
}

// Many flashes of many colours, with spots shared by earlier and later ones.
std::vector<FlashReading> stormReadings()
{
    std::vector<FlashReading> readings;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> distance(100, 8000), direction(0, 360);
    for (int second = 0; second < 7200; second += 3) {
        const Instant t{windowStart.seconds + second};
        const double d = distance(random), b = direction(random);
        readings.push_back({t, {d, second % 5 ? 0.0 : d, 0, 0}, {b, std::round(b), 0, 0}});
    }
    return readings;
}

// The PDF writes each mark once, placed by reference, and shows the marks
// the PNG shows, in their colours.
TEST(FlashMap, PdfShowsTheMarksOfThePng)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const DrawnMap drawn(stormReadings());
    ASSERT_NE(drawn.chart, nullptr);
    const QString png = folder.filePath(QStringLiteral("map.png"));
    const QString pdf = folder.filePath(QStringLiteral("map.pdf"));
    ASSERT_EQ(drawn.chart->save(png, ChartFormat::Png).failure, std::nullopt);
    ASSERT_EQ(drawn.chart->save(pdf, ChartFormat::Pdf).failure, std::nullopt);
    test::expectOneVectorPage(pdf);
    EXPECT_LT(QFileInfo(pdf).size(), 120000);  // about 2,900 marks

    const QImage fromPng = QImage(png).convertToFormat(QImage::Format_RGB32);
    const QImage fromPdf = test::pdfPage(pdf, folder);
    ASSERT_FALSE(fromPdf.isNull());
    EXPECT_NEAR(fromPdf.width(), fromPng.width(), 2);
    EXPECT_NEAR(fromPdf.height(), fromPng.height(), 2);
    // Marks are strong colours; rings, grid, labels and text are pale or grey.
    const auto colourful = [](const QColor& c) { return c.hsvSaturationF() > 0.55 && c.valueF() > 0.2; };
    const test::Overlap marks = test::overlap(fromPng, fromPdf, colourful);
    EXPECT_GT(marks.inPng, 20000);
    EXPECT_NEAR(double(marks.inPdf) / marks.inPng, 1.0, 0.15);
    EXPECT_GT(double(marks.inBoth) / marks.inPng, 0.6);
    // The early (dark) and late (light) marks each where they are in the PNG.
    using Shade = std::pair<const char*, std::function<bool(const QColor&)>>;
    for (const auto& [name, is] :
         {Shade{"dark", [](const QColor& c) { return c.blue() > c.green() + 40 && c.lightness() < 110; }},
          Shade{"light", [](const QColor& c) { return c.red() > 180 && c.green() > 180 && c.blue() < 90; }}}) {
        const test::Overlap shade = test::overlap(fromPng, fromPdf, is);
        EXPECT_GT(shade.inPng, 500) << name;
        EXPECT_NEAR(double(shade.inPdf) / shade.inPng, 1.0, 0.2) << name;
        EXPECT_GT(double(shade.inBoth) / shade.inPng, 0.5) << name;
    }
}

} // namespace
} // namespace kep
