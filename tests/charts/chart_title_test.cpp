// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_factory.h"
#include "charts/plot_chart.h"

#include "chart_test_support.h"

#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <QFontMetricsF>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace kep {
namespace {

using test::at;

const Instant windowStart = at(2014, 3, 5, 6, 30);
const Instant windowEnd = at(2014, 3, 9, 6, 30);

std::unique_ptr<Chart> flashes(std::optional<double> fixedTop)
{
    return makeChartMaker()->drawFlashes(
        std::make_shared<const ArchiveSeries>(test::flashSeries({{at(2014, 3, 6, 1, 0), {1500, 0, 700, 0}}})),
        windowStart, windowEnd, FlashChartOptions{fixedTop, true});
}

std::unique_ptr<Chart> warnings(Instant start = windowStart, Instant end = windowEnd)
{
    return makeChartMaker()->drawWarnings(
        std::make_shared<const ArchiveSeries>(test::warningSeries({{at(2014, 3, 6, 1, 0), 3, 8}})), start, end);
}

const std::pair<Instant, Instant> tenMinutes{at(2014, 3, 6, 1, 0), at(2014, 3, 6, 1, 10)};

struct TitleCase {
    const char* name;
    std::function<std::unique_ptr<Chart>()> draw;
    // For a chart shown again: the same view drawn afresh, whose layout it
    // takes once more, with no margin kept from the earlier view.
    std::function<std::unique_ptr<Chart>()> drawnAfresh = nullptr;
};

void PrintTo(const TitleCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChartTitle : public testing::TestWithParam<TitleCase> {};

// The y axis's labels and title take the left part of the page, and their
// width varies with the labels; the title's ink is centred over the plot
// area all the same, whatever that width, and a chart shown again over
// another range lays out as one drawn afresh.
TEST_P(ChartTitle, IsCentredOverThePlotArea)
{
    const std::unique_ptr<Chart> chart = GetParam().draw();
    auto* plotChart = dynamic_cast<PlotChart*>(chart.get());
    ASSERT_NE(plotChart, nullptr);
    const QImage page = test::onWhite(plotChart->render());
    const QRect plotArea = plotChart->plot().axisRect()->rect();
    const auto* title = qobject_cast<const QCPTextElement*>(plotChart->plot().plotLayout()->element(0, 0));
    ASSERT_NE(title, nullptr);

    QRect ink;
    const QRect titleRow(0, 0, page.width(), title->outerRect().bottom() + 1);
    for (int y = titleRow.top(); y <= titleRow.bottom(); ++y)
        for (int x = titleRow.left(); x <= titleRow.right(); ++x)
            if (page.pixelColor(x, y).lightness() < 128)
                ink |= QRect(x, y, 1, 1);
    ASSERT_GT(ink.width(), 200);
    EXPECT_LT(ink.bottom(), plotArea.top());
    const double inkCentre = (ink.left() + ink.right() + 1) / 2.0;
    const double plotCentre = (plotArea.left() + plotArea.right() + 1) / 2.0;
    // Blanks belong to the text: the warnings title's wider line begins with
    // one, which moves its ink right by half a blank.
    const double halfBlank = QFontMetricsF(title->font()).horizontalAdvance(QLatin1Char(' ')) / 2;
    EXPECT_NEAR(inkCentre, plotCentre, halfBlank + 1) << "ink " << ink.left() << " to " << ink.right() << ", plot area "
                                            << plotArea.left() << " to " << plotArea.right();

    if (GetParam().drawnAfresh) {
        const std::unique_ptr<Chart> fresh = GetParam().drawnAfresh();
        auto& freshChart = dynamic_cast<PlotChart&>(*fresh);
        freshChart.render();
        const QRect freshArea = freshChart.plot().axisRect()->rect();
        EXPECT_EQ(plotArea.left(), freshArea.left());
        EXPECT_EQ(plotArea.right(), freshArea.right());
        EXPECT_EQ(plotArea.top(), freshArea.top());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Charts, ChartTitle,
    testing::Values(TitleCase{"warnings", [] { return warnings(); }},
                    TitleCase{"flashes_automatic_range", [] { return flashes(std::nullopt); }},
                    TitleCase{"flashes_with_seven_digit_labels", [] { return flashes(1e6); }},
                    TitleCase{"flashes_with_five_decimals", [] { return flashes(0.003); }},
                    // As the storm viewer shows a chart again: drawn once,
                    // then over another range with labels of another width.
                    TitleCase{"flashes_redrawn_with_narrower_labels",
                              [] {
                                  std::unique_ptr<Chart> chart = flashes(1e6);
                                  auto& plotChart = dynamic_cast<PlotChart&>(*chart);
                                  plotChart.render();
                                  plotChart.distanceAxis()->setRangeUpper(10);
                                  return chart;
                              },
                              [] { return flashes(10); }},
                    TitleCase{"warnings_redrawn_over_ten_minutes",
                              [] {
                                  std::unique_ptr<Chart> chart = warnings();
                                  auto& plotChart = dynamic_cast<PlotChart&>(*chart);
                                  plotChart.render();
                                  plotChart.showTime(tenMinutes.first, tenMinutes.second);
                                  return chart;
                              },
                              [] { return warnings(tenMinutes.first, tenMinutes.second); }}),
    [](const testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kep
