// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/warnings_chart.h"
#include "archive/failure.h"

#include "chart_test_support.h"

#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <string>

namespace kep {
namespace {

using test::at;
using test::closeTo;
using test::countPixels;

const QColor yellow(0xE6, 0xE6, 0x00);
const QColor orange(0xFF, 0xA5, 0x00);
const QColor red(0xFF, 0x00, 0x00);
const QColor royalBlue(0x41, 0x69, 0xE1);

const Instant windowStart = at(2014, 3, 6, 1, 0);
const Instant windowEnd = at(2014, 3, 6, 3, 0);

// A drawn warnings chart, rendered, with its two panels.
struct DrawnWarnings {
    // Owns the plot that `levels` and `flags` point into, so the two pointers are valid no longer
    // than this object lives.
    std::unique_ptr<PlotChart> chart;
    QImage page;
    // Both stay null unless the plot has exactly two panels. They are set together, so a test that
    // asserts `levels` may use `flags` as well.
    QCPAxisRect* levels = nullptr;
    QCPAxisRect* flags = nullptr;

    // The series is copied into shared ownership, so a caller can pass a temporary.
    DrawnWarnings(const ArchiveSeries& series, Instant start, Instant end)
        : chart(drawWarningsChart(std::make_shared<const ArchiveSeries>(series), start, end))
    {
        page = test::onWhite(chart->render());
        const QList<QCPAxisRect*> panels = chart->plot().axisRects();
        if (panels.size() == 2) {
            levels = panels[0];
            flags = panels[1];
        }
    }

    // Turns a reading into a pixel of `page` through the panel's own axes. The casts drop the
    // fraction, which picks the pixel that holds the coordinate: 120.8 gives 120.
    QPoint pixelOf(QCPAxisRect* panel, Instant t, double y) const
    {
        const double px = panel->axis(QCPAxis::atBottom)->coordToPixel(static_cast<double>(t.seconds));
        const double py = panel->axis(QCPAxis::atLeft)->coordToPixel(y);
        return QPoint(static_cast<int>(px), static_cast<int>(py));
    }
};

struct MarkCase {
    const char* name;
    std::int32_t level;
    std::int32_t flag;
    // No value means that the level panel must show none of the three level colours.
    std::optional<QColor> upperMark;  // drawn in the level panel, at y = level
    bool lowerMark;                   // drawn in the flag panel, at y = flag
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of the struct's bytes.
void PrintTo(const MarkCase& c, std::ostream* out)
{
    *out << c.name;
}

class WarningMarks : public testing::TestWithParam<MarkCase> {};

TEST_P(WarningMarks, EachReadingLandsInItsPanelInItsColour)
{
    const MarkCase& c = GetParam();
    // 47 of the window's 120 minutes puts the mark about 39 percent across the panel, well clear
    // of the left and right edges that would clip it.
    const Instant t = at(2014, 3, 6, 1, 47);
    const DrawnWarnings drawn(test::warningSeries({{t, c.level, c.flag}}), windowStart, windowEnd);
    ASSERT_NE(drawn.levels, nullptr);

    const QRect upper = drawn.levels->rect();
    const QRect lower = drawn.flags->rect();
    // The three colours lie far enough apart for a tolerance of 10: yellow and orange already
    // differ by 65 in green (230 against 165). So a mark in a neighbouring level's colour fails
    // the case, and so does a level mark in the flag panel.
    for (const QColor& colour : {yellow, orange, red}) {
        const bool expected = c.upperMark && *c.upperMark == colour;
        EXPECT_EQ(countPixels(drawn.page, upper, closeTo(colour, 10)) > 0, expected) << colour.name().toStdString();
        EXPECT_EQ(countPixels(drawn.page, lower, closeTo(colour, 10)), 0) << colour.name().toStdString();
    }
    EXPECT_EQ(countPixels(drawn.page, upper, closeTo(royalBlue, 10)), 0);
    EXPECT_EQ(countPixels(drawn.page, lower, closeTo(royalBlue, 10)) > 0, c.lowerMark);

    // The counts above would accept a mark anywhere in the panel; the exact colour at the computed
    // centre ties it to its time and value.
    if (c.upperMark) {
        const QPoint centre = drawn.pixelOf(drawn.levels, t, static_cast<double>(c.level));
        EXPECT_EQ(drawn.page.pixelColor(centre), *c.upperMark);
    }
    if (c.lowerMark) {
        const QPoint centre = drawn.pixelOf(drawn.flags, t, static_cast<double>(c.flag));
        EXPECT_EQ(drawn.page.pixelColor(centre), royalBlue);
    }
}

// Values outside a panel's scale must leave no mark: level 0 lies below 0.8 and level 4 above 3.2,
// flag 40 above 34 and flag -4 below 0. Flag 0 lies on the scale, yet it expects no mark either,
// so the range alone does not decide what is drawn.
INSTANTIATE_TEST_SUITE_P(
    Readings, WarningMarks,
    testing::Values(MarkCase{"caution", 1, 0, yellow, false},
                    MarkCase{"warning", 2, 0, orange, false},
                    MarkCase{"alert_without_flag", 3, 0, red, false},
                    MarkCase{"flag_8_without_level", 0, 8, std::nullopt, true},
                    MarkCase{"alert_with_flag_32", 3, 32, red, true},
                    MarkCase{"flag_40_above_the_panel", 0, 40, std::nullopt, false},
                    MarkCase{"negative_flag_below_the_panel", 0, -4, std::nullopt, false},
                    MarkCase{"unknown_level_4", 4, 0, std::nullopt, false}),
    [](const testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

TEST(WarningsChart, GridLiesBeneathThePoints)
{
    // A mark centred where the 02:00 grid line crosses the "Warning" grid line.
    const Instant t = at(2014, 3, 6, 2, 0);
    const DrawnWarnings drawn(test::warningSeries({{t, 2, 0}}), windowStart, windowEnd);
    ASSERT_NE(drawn.levels, nullptr);
    const QPoint centre = drawn.pixelOf(drawn.levels, t, 2);
    // Five by five pixels, from two before the centre to two after it, which stays inside the
    // mark. A grid line painted over the mark would leave a pixel here that is not exactly orange.
    const QRect core(centre - QPoint(2, 2), QSize(5, 5));
    EXPECT_EQ(countPixels(drawn.page, core, [](QColor c) { return c != orange; }), 0);
    // The grid line itself is there, beside the mark.
    const QRect besideMark(centre + QPoint(10, -1), QSize(40, 3));
    // Without this check a chart with no grid at all would pass the one above. The strip is three
    // rows high, so a line a pixel off the computed centre still counts.
    EXPECT_GT(countPixels(drawn.page, besideMark, closeTo(QColor(0xD3, 0xD3, 0xD3), 30)), 0);
}

TEST(WarningsChart, PanelsShareTheTimeAxisAndOnlyTheLowerOneIsLabelled)
{
    const Instant start = at(2014, 3, 5, 6, 30);
    const Instant end = at(2014, 3, 9, 6, 30);
    // No readings are needed: the axes must follow the requested window and not the data.
    const DrawnWarnings drawn(test::warningSeries({}), start, end);
    ASSERT_NE(drawn.levels, nullptr);
    QCPAxis* upperTime = drawn.levels->axis(QCPAxis::atBottom);
    QCPAxis* lowerTime = drawn.flags->axis(QCPAxis::atBottom);

    for (QCPAxis* time : {upperTime, lowerTime}) {
        EXPECT_EQ(time->range().lower, static_cast<double>(start.seconds));
        EXPECT_EQ(time->range().upper, static_cast<double>(end.seconds));
    }
    EXPECT_FALSE(lowerTime->tickVector().isEmpty());
    // Ticks are compared although the upper labels are hidden, because the vertical grid lines are
    // drawn at the ticks and must line up in both panels.
    EXPECT_EQ(upperTime->tickVector(), lowerTime->tickVector());
    // The first tick falls on a round hour, five and a half hours after the window's start at
    // 06:30.
    EXPECT_EQ(lowerTime->tickVectorLabels().front().toStdString(), "2014-03-05 12:00");
    EXPECT_FALSE(upperTime->tickLabels());
    EXPECT_TRUE(lowerTime->tickLabels());
    EXPECT_EQ(upperTime->label().toStdString(), "");
    EXPECT_EQ(lowerTime->label().toStdString(), "Time from 06:30 05/03/2014");

    // One column: the plot areas line up and are equally high, the levels above.
    EXPECT_EQ(drawn.levels->rect().left(), drawn.flags->rect().left());
    EXPECT_EQ(drawn.levels->rect().right(), drawn.flags->rect().right());
    EXPECT_NEAR(drawn.levels->rect().height(), drawn.flags->rect().height(), 2);
    // Pixel rows count downwards, so the panel above has the smaller values.
    EXPECT_LT(drawn.levels->rect().bottom(), drawn.flags->rect().top());
}

TEST(WarningsChart, PanelsHaveTheirFixedScalesAndTitles)
{
    const DrawnWarnings drawn(test::warningSeries({}), windowStart, windowEnd);
    ASSERT_NE(drawn.levels, nullptr);
    QCPAxis* level = drawn.levels->axis(QCPAxis::atLeft);
    QCPAxis* flag = drawn.flags->axis(QCPAxis::atLeft);

    // Leaves 0.2 beyond levels 1 and 3, so that marks on the outer levels are not cut through at
    // the panel's edge.
    EXPECT_EQ(level->range(), QCPRange(0.8, 3.2));
    // The ticks at 1.5 and 2.5 carry empty labels, so the two vectors must keep the same length
    // and order.
    EXPECT_EQ(level->tickVector(), QVector<double>({1, 1.5, 2, 2.5, 3}));
    EXPECT_EQ(level->tickVectorLabels(), QVector<QString>({"Caution", "", "Warning", "", "Alert"}));
    EXPECT_EQ(level->label().toStdString(), "Warning Level");

    EXPECT_EQ(flag->range(), QCPRange(0, 34));
    EXPECT_EQ(flag->tickVector(), QVector<double>({0, 4, 8, 12, 16, 20, 24, 28, 32}));
    EXPECT_EQ(flag->tickVectorLabels().back().toStdString(), "32");
    EXPECT_EQ(flag->label().toStdString(), "Warning Flag");

    // The cast gives null when the top cell holds some other layout element, which the assertion
    // reports before the text is read.
    auto* title = qobject_cast<QCPTextElement*>(drawn.chart->plot().plotLayout()->element(0, 0));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text().toStdString(),
              "KEP-500 Warning levels and flags \n Between 06/03/2014 - 01:00 and 06/03/2014 - 03:00");
}

TEST(WarningsChart, RefusesASeriesWithoutItsWarningColumns)
{
    // This series does hold a reading, so the missing columns are what is refused; the tests above
    // draw a warning series without readings.
    auto flashesOnly = std::make_shared<const ArchiveSeries>(test::flashSeries({{at(2014, 3, 6, 1, 0), {500, 0, 0, 0}}}));
    EXPECT_THROW(drawWarningsChart(flashesOnly, windowStart, windowEnd), Failure);
}

} // namespace
} // namespace kep
