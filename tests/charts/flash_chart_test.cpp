// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_factory.h"
#include "charts/chart_style.h"
#include "charts/plot_chart.h"

#include "chart_test_support.h"

#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace kep {
namespace {

using test::at;
using test::closeTo;
using test::countPixels;
using test::FlashReading;

const QColor blueViolet(0x8A, 0x2B, 0xE2);
const Instant windowStart = at(2014, 3, 6, 1, 0);
const Instant windowEnd = at(2014, 3, 6, 3, 0);

// A flash chart drawn through the chart maker, as the action draws it, and rendered.
struct DrawnFlashes {
    std::unique_ptr<Chart> result;
    PlotChart* chart = nullptr;
    QCPAxisRect* panel = nullptr;
    QImage page;

    DrawnFlashes(const std::vector<FlashReading>& readings, const FlashChartOptions& options,
                 Instant start = windowStart, Instant end = windowEnd)
    {
        result = makeChartMaker()->drawFlashes(std::make_shared<const ArchiveSeries>(test::flashSeries(readings)), start,
                                               end, options);
        chart = dynamic_cast<PlotChart*>(result.get());
        if (!chart)
            return;
        page = test::onWhite(chart->render());
        panel = chart->plot().axisRect();
    }

    QPoint pixelOf(Instant t, double km) const
    {
        return QPoint(static_cast<int>(panel->axis(QCPAxis::atBottom)->coordToPixel(static_cast<double>(t.seconds))),
                      static_cast<int>(panel->axis(QCPAxis::atLeft)->coordToPixel(km)));
    }
};

FlashChartOptions fixedRange(double km, bool thresholds = true)
{
    return FlashChartOptions{km, thresholds};
}

TEST(FlashChart, AutomaticRangeFollowsSlotOneAndClipsFartherFlashes)
{
    // Marks off the grid lines, which show through translucent marks.
    const Instant close = at(2014, 3, 6, 1, 32, 30);
    const Instant distant = at(2014, 3, 6, 2, 32, 30);
    const DrawnFlashes drawn({{close, {1250, 0, 0, 0}}, {close, {1130, 0, 0, 0}}, {distant, {0, 0, 3000, 0}}},
                             FlashChartOptions{});
    ASSERT_NE(drawn.panel, nullptr);
    EXPECT_EQ(drawn.panel->axis(QCPAxis::atLeft)->range(), QCPRange(0, 17.5));

    // The 11.3 km flash is a translucent blue-violet mark; the 30 km one lies
    // above the plot area and leaves no trace anywhere on the page.
    const QColor mark = drawn.page.pixelColor(drawn.pixelOf(close, 11.3));
    EXPECT_TRUE(test::nearColour(mark, test::overWhite(blueViolet, 0.65), 12)) << mark.name().toStdString();
    const int farColumn = drawn.pixelOf(distant, 0).x();
    const QRect farColumnStrip(farColumn - 4, 0, 9, drawn.page.height());
    EXPECT_EQ(countPixels(drawn.page, farColumnStrip, closeTo(test::overWhite(blueViolet, 0.65), 40)), 0);
}

TEST(FlashChart, FixedRangeSetsTheLimitsAndTheReferenceLinesNeverWidenThem)
{
    const DrawnFlashes drawn({{at(2014, 3, 6, 1, 30), {2000, 0, 0, 0}}}, fixedRange(20));
    ASSERT_NE(drawn.panel, nullptr);
    EXPECT_EQ(drawn.panel->axis(QCPAxis::atLeft)->range(), QCPRange(0, 20));
}

struct LabelCase {
    const char* name;
    std::vector<FlashReading> readings;
    FlashChartOptions options;
    std::optional<double> shownTop;  // km: the axis shown again up to it, as the storm viewer zooms
    const char* form;                // printf form of every label
    double step;       // km between ticks, from 0
    int ticks;
};

void PrintTo(const LabelCase& c, std::ostream* out)
{
    *out << c.name;
}

class DistanceLabels : public testing::TestWithParam<LabelCase> {};

// Labels of one axis share one form: as many decimals as the step needs,
// all alike, and plain digits ("1000000", not "1·10⁶") up to 15 digits.
TEST_P(DistanceLabels, ShareOneForm)
{
    const LabelCase& c = GetParam();
    DrawnFlashes drawn(c.readings, c.options);
    ASSERT_NE(drawn.panel, nullptr);
    if (c.shownTop) {
        drawn.panel->axis(QCPAxis::atLeft)->setRangeUpper(*c.shownTop);
        drawn.chart->render();
    }
    std::vector<std::string> expected;
    for (int k = 0; k < c.ticks; ++k) {
        char label[64];
        std::snprintf(label, sizeof label, c.form, k * c.step);
        expected.emplace_back(label);
    }
    std::vector<std::string> labels;
    for (const QString& label : drawn.panel->axis(QCPAxis::atLeft)->tickVectorLabels())
        labels.push_back(label.toStdString());
    EXPECT_EQ(labels, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, DistanceLabels,
    testing::Values(
        LabelCase{"automatic_17_5_km", {{windowStart, {1250, 0, 0, 0}}}, {}, {}, "%.0f", 2, 9},
        LabelCase{"automatic_5_km_without_slot_one", {{windowStart, {0, 700, 0, 0}}}, {}, {}, "%.1f", 0.5, 11},
        LabelCase{"fixed_20_km", {}, fixedRange(20), {}, "%.1f", 2.5, 9},
        LabelCase{"fixed_million_km", {}, fixedRange(1e6), {}, "%.0f", 100000, 11},
        LabelCase{"fixed_3_metres", {}, fixedRange(0.003), {}, "%.5f", 0.00025, 13},
        LabelCase{"fixed_1e20_km", {}, fixedRange(1e20), {}, "%.1e", 1e19, 11},
        LabelCase{"million_km_shown_up_to_20_km", {}, fixedRange(1e6), 20, "%.1f", 2.5, 9},
        LabelCase{"20_km_shown_up_to_5_km", {}, fixedRange(20), 5, "%.1f", 0.5, 11}),
    [](const testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

struct LineCase {
    const char* name;
    bool thresholds;
};

void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReferenceLines : public testing::TestWithParam<LineCase> {};

TEST_P(ReferenceLines, ThresholdsAreTranslucentLinesAcrossThePlot)
{
    const LineCase& c = GetParam();
    const DrawnFlashes drawn({}, fixedRange(100, c.thresholds));
    ASSERT_NE(drawn.panel, nullptr);
    struct Line {
        double km;
        QColor colour;
    };
    const Line solidLines[] = {{9.26, QColor(0xFF, 0x00, 0x00)},
                               {18.52, QColor(0xFF, 0xA5, 0x00)},
                               {55.56, QColor(0xFF, 0xFF, 0x00)},
                               {83.34, QColor(0x00, 0x00, 0xFF)}};
    const QRect plot = drawn.panel->rect();
    for (const Line& line : solidLines) {
        // Near both ends and in the middle of the plot width.
        for (const int x : {plot.left() + 3, plot.center().x(), plot.right() - 3}) {
            const int y = drawn.pixelOf(windowStart, line.km).y();
            const QColor expected = c.thresholds ? test::overWhite(line.colour, 0.4) : QColor(Qt::white);
            // The line's smoothed edge may fall on this row: look at the row and its neighbours.
            const QRect rows(x, y - 1, 1, 3);
            EXPECT_GT(countPixels(drawn.page, rows, closeTo(expected, 12)), 0)
                << line.km << " km at x " << x << ": " << drawn.page.pixelColor(x, y).name().toStdString();
        }
    }
    // 37.04 km: a yellow dashed line over a grey one, so along it both show.
    const int y = drawn.pixelOf(windowStart, 37.04).y();
    const QRect along(plot.left(), y, plot.width(), 1);
    const bool greyAndYellow =
        countPixels(drawn.page, along, [](QColor p) { return p.blue() < p.red() - 30; }) > 0
        && countPixels(drawn.page, along, [](QColor p) { return std::abs(p.blue() - p.red()) < 8 && p.red() < 230; })
               > 0;
    EXPECT_EQ(greyAndYellow, c.thresholds);
}

INSTANTIATE_TEST_SUITE_P(Options, ReferenceLines,
                         testing::Values(LineCase{"with_thresholds", true}, LineCase{"without", false}),
                         [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

struct LayoutCase {
    const char* name;
    Instant start;
    Instant end;
    const char* timeTitle;
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.name;
}

class FlashLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(FlashLayout, PlotAreaEndsAtAFifthOfThePageAndTheTimeTitleNamesTheDay)
{
    const LayoutCase& c = GetParam();
    const DrawnFlashes drawn({{c.start, {500, 0, 0, 0}}}, FlashChartOptions{}, c.start, c.end);
    ASSERT_NE(drawn.panel, nullptr);
    // The plot area's bottom edge is the 560th pixel row of the 700-row page.
    EXPECT_EQ(drawn.panel->rect().bottom() + 1, chartPageSize.height() * 4 / 5);
    QCPAxis* time = drawn.panel->axis(QCPAxis::atBottom);
    EXPECT_EQ(time->label().toStdString(), c.timeTitle);
    EXPECT_EQ(time->range(), QCPRange(static_cast<double>(c.start.seconds), static_cast<double>(c.end.seconds)));
    EXPECT_EQ(drawn.panel->axis(QCPAxis::atLeft)->label().toStdString(), "Distance (km)");
    auto* title = qobject_cast<QCPTextElement*>(drawn.chart->plot().plotLayout()->element(0, 0));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text().toStdString(), "KEP-5XX CSV derived flash distances with time");
    // Time labels and title are drawn in full, below the plot area.
    const QRect belowPlot(0, drawn.panel->rect().bottom() + 8, drawn.page.width(),
                          drawn.page.height() - drawn.panel->rect().bottom() - 8);
    EXPECT_GT(countPixels(drawn.page, belowPlot, [](QColor p) { return p.lightness() < 100; }), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FlashLayout,
    testing::Values(LayoutCase{"two_hours", windowStart, windowEnd, "Time from 06/03/2014"},
                    LayoutCase{"four_days_from_0630", at(2014, 3, 5, 6, 30), at(2014, 3, 9, 6, 30),
                               "Time from 05/03/2014"},
                    LayoutCase{"hundred_days", at(2014, 3, 5, 0, 0), at(2014, 6, 13, 0, 0), "Time from 05/03/2014"}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(FlashChart, MarksOfAllFourSlotsAreDrawnAndOverlapsAddUp)
{
    // Each lone mark has the colour of one translucent mark; slots 1 and 4
    // at the same distance overlap and come out darker.
    // Off the grid lines (every 5 minutes and every 5 km).
    const Instant t = at(2014, 3, 6, 2, 2, 30);
    const DrawnFlashes drawn({{t, {1220, 2220, 3220, 1220}}}, fixedRange(40));
    ASSERT_NE(drawn.panel, nullptr);
    const QColor single = test::overWhite(blueViolet, 0.65);
    for (const double km : {22.2, 32.2}) {
        const QColor mark = drawn.page.pixelColor(drawn.pixelOf(t, km));
        EXPECT_TRUE(test::nearColour(mark, single, 12)) << km << " km: " << mark.name().toStdString();
    }
    const QColor twice = drawn.page.pixelColor(drawn.pixelOf(t, 12.2));
    EXPECT_LT(twice.lightness(), single.lightness() - 20);
}

} // namespace
} // namespace kep
