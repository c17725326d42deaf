// SPDX-License-Identifier: GPL-3.0-or-later
// The time labels of windows of years, read back from the PDF chart as
// poppler places them.
#include "charts/chart_factory.h"
#include "charts/plot_chart.h"

#include "chart_test_support.h"

#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <QFontMetricsF>

#include <algorithm>
#include <string>
#include <vector>

namespace kep {
namespace {

using test::at;
using test::PdfWord;

constexpr std::int64_t day = secondsPerDay;

const Instant windowStart = at(2004, 1, 5, 0, 0);

enum class Kind { Warnings, Flashes };

// A sparse archive's readings: one every 40 days up to 2030.
SharedSeries sparseReadings(Kind kind)
{
    std::vector<test::WarningReading> warnings;
    std::vector<test::FlashReading> flashes;
    for (Instant t = windowStart; t < at(2030, 1, 1, 0, 0); t.seconds += 40 * day) {
        warnings.push_back({t, 1 + int(t.seconds / day % 3), int(t.seconds / day % 33)});
        flashes.push_back({t, {500.0 + double(t.seconds / day % 4000), 0, 0, 0}});
    }
    return std::make_shared<const ArchiveSeries>(kind == Kind::Warnings ? test::warningSeries(warnings)
                                                                        : test::flashSeries(flashes));
}

std::unique_ptr<PlotChart> draw(Kind kind, Instant end, Instant start = windowStart)
{
    const auto maker = makeChartMaker();
    std::unique_ptr<Chart> chart = kind == Kind::Warnings ? maker->drawWarnings(sparseReadings(kind), start, end)
                                                          : maker->drawFlashes(sparseReadings(kind), start, end, {});
    return std::unique_ptr<PlotChart>(dynamic_cast<PlotChart*>(chart.release()));
}

// A tick label of band 1 and where it lies across the axis.
struct DateLabel {
    CalendarTime date;
    double left = 0;   // points
    double right = 0;
    double centre() const { return (left + right) / 2; }
};

// The chart saved as a PDF: its time labels in reading order, left to right.
std::vector<DateLabel> savedDateLabels(PlotChart& chart)
{
    QTemporaryDir folder;
    EXPECT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("chart.pdf"));
    EXPECT_EQ(chart.save(path, ChartFormat::Pdf).failure, std::nullopt);
    static const QRegularExpression date(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    std::vector<DateLabel> labels;
    for (const PdfWord& word : test::pdfWords(path)) {
        const QRegularExpressionMatch m = date.match(word.text);
        if (m.hasMatch())
            labels.push_back({{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()}, word.xMin,
                              word.xMax});
    }
    std::sort(labels.begin(), labels.end(), [](const DateLabel& a, const DateLabel& b) { return a.left < b.left; });
    return labels;
}

double daysBetween(const DateLabel& a, const DateLabel& b)
{
    return spanDays(*instantOf(a.date), *instantOf(b.date));
}

// Points across the axis per day, from the first and last label.
double pointsPerDay(const std::vector<DateLabel>& labels)
{
    return (labels.back().centre() - labels.front().centre()) / daysBetween(labels.front(), labels.back());
}

double widestLabel(const std::vector<DateLabel>& labels)
{
    double widest = 0;
    for (const DateLabel& label : labels)
        widest = std::max(widest, label.right - label.left);
    return widest;
}

void expectNoOverlap(const std::vector<DateLabel>& labels)
{
    for (std::size_t i = 1; i < labels.size(); ++i)
        EXPECT_LE(labels[i - 1].right, labels[i].left + 1e-6)
            << "label " << i << " of " << labels.size() << " overlaps the one before";
}

// The axis's ticks as last drawn, each on the 1st of a month at 00:00.
void expectTicksOnMonthStarts(const PlotChart& chart, std::size_t labels)
{
    const QVector<double> ticks = chart.timeAxis().tickVector();
    EXPECT_EQ(static_cast<std::size_t>(ticks.size()), labels);
    for (const double tick : ticks) {
        const CalendarTime when = calendarOf(Instant{static_cast<std::int64_t>(tick)});
        EXPECT_EQ(when.day, 1) << formatInstant(Instant{std::int64_t(tick)}, "%Y-%m-%d %H:%M:%S").toStdString();
        EXPECT_EQ(static_cast<std::int64_t>(tick) % day, 0);
    }
}

struct LongCase {
    const char* name;
    Kind kind;
    int years;
    int months;            // between two labels
    double shorterDays;    // the fewest days two ticks of the next shorter spacing lie apart
};

void PrintTo(const LongCase& c, std::ostream* out)
{
    *out << c.name;
}

class LongWindowLabels : public testing::TestWithParam<LongCase> {};

// Every label stands clear of the next, on the 1st of every few months, and
// the next shorter spacing would have made two of them overlap.
TEST_P(LongWindowLabels, StandClearOfEachOtherOnMonthStartsAtTheShortestSpacingThatAllows)
{
    const LongCase& c = GetParam();
    const std::unique_ptr<PlotChart> chart = draw(c.kind, at(2004 + c.years, 1, 5, 0, 0));
    const std::vector<DateLabel> labels = savedDateLabels(*chart);
    ASSERT_GE(labels.size(), 4u);
    expectNoOverlap(labels);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i].date.day, 1);
        EXPECT_EQ((labels[i].date.year * 12 + labels[i].date.month - 1) % c.months, 0) << "label " << i;
        if (i > 0) {
            const int months = (labels[i].date.year - labels[i - 1].date.year) * 12 + labels[i].date.month
                               - labels[i - 1].date.month;
            EXPECT_EQ(months, c.months) << "label " << i;
        }
    }
    EXPECT_LT(c.shorterDays * pointsPerDay(labels), widestLabel(labels));
    expectTicksOnMonthStarts(*chart, labels.size());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, LongWindowLabels,
    testing::Values(LongCase{"warnings_3_years", Kind::Warnings, 3, 1, 15},
                    LongCase{"warnings_5_years", Kind::Warnings, 5, 3, 28},
                    LongCase{"warnings_10_years", Kind::Warnings, 10, 3, 28},
                    LongCase{"warnings_20_years", Kind::Warnings, 20, 6, 90},
                    LongCase{"flashes_3_years", Kind::Flashes, 3, 1, 15},
                    LongCase{"flashes_5_years", Kind::Flashes, 5, 3, 28},
                    LongCase{"flashes_10_years", Kind::Flashes, 10, 3, 28},
                    LongCase{"flashes_20_years", Kind::Flashes, 20, 6, 90}),
    [](const testing::TestParamInfo<LongCase>& info) { return std::string(info.param.name); });

// Any window from 100 days to 20 years, started on any day of the year:
// two neighbouring ticks on the laid-out axis lie at least a label's line
// height apart.
TEST(LongWindowLabels, NoTwoLabelsOverlapOnAnyWindowUpToTwentyYears)
{
    for (const Kind kind : {Kind::Warnings, Kind::Flashes}) {
        for (std::int64_t days = 101, offset = 0; days <= 7305; days += 97, offset = (offset + 37) % 365) {
            const Instant start{windowStart.seconds + offset * day};
            const std::unique_ptr<PlotChart> chart = draw(kind, Instant{start.seconds + days * day}, start);
            chart->render();
            const QCPAxis& axis = chart->timeAxis();
            const double labelPixels = QFontMetricsF(axis.tickLabelFont()).height();
            const QVector<double> ticks = axis.tickVector();
            ASSERT_GE(ticks.size(), 4) << days << " days";
            double closest = 1e9;
            for (qsizetype i = 1; i < ticks.size(); ++i)
                closest = std::min(closest, axis.coordToPixel(ticks[i]) - axis.coordToPixel(ticks[i - 1]));
            EXPECT_GE(closest, labelPixels) << (kind == Kind::Warnings ? "warnings, " : "flashes, ") << days
                                            << " days from day " << offset;
        }
    }
}

// The span at which band 1's 15-day labels, each a line of the tick font
// across the axis, would touch on the chart's plot width.
double crowdingSpanSeconds(Kind kind)
{
    const std::unique_ptr<PlotChart> chart = draw(kind, at(2005, 1, 5, 0, 0));
    chart->render();
    const double labelPixels = QFontMetricsF(chart->timeAxis().tickLabelFont()).height();
    return chart->plotArea().width() * 15.0 * day / labelPixels;
}

struct SpanCase {
    const char* name;
    double days;           // the window's length; 0: `ofCrowding` times the crowding span
    double ofCrowding = 0;
};

void PrintTo(const SpanCase& c, std::ostream* out)
{
    *out << c.name;
}

class AroundTheCrowding : public testing::TestWithParam<SpanCase> {};

// Below the span at which the 15-day labels would overlap they stay, clear
// of each other; just past it they would overlap, and month starts take over.
TEST_P(AroundTheCrowding, The15DayTicksStayUntilTheirLabelsWouldOverlap)
{
    const SpanCase& c = GetParam();
    for (const Kind kind : {Kind::Warnings, Kind::Flashes}) {
        SCOPED_TRACE(kind == Kind::Warnings ? "warnings" : "flashes");
        const double crowding = crowdingSpanSeconds(kind);
        const double span = c.days > 0 ? c.days * day : c.ofCrowding * crowding;
        // Windows of up to two years keep the 15-day ticks on either chart.
        if (c.days > 0) {
            EXPECT_LT(span, crowding);
        }
        const std::unique_ptr<PlotChart> chart = draw(kind, Instant{windowStart.seconds + std::int64_t(span)});
        const std::vector<DateLabel> labels = savedDateLabels(*chart);
        ASSERT_GE(labels.size(), 4u);
        const QVector<double> ticks = chart->timeAxis().tickVector();
        ASSERT_EQ(static_cast<std::size_t>(ticks.size()), labels.size());
        if (span <= crowding) {
            for (qsizetype i = 1; i < ticks.size(); ++i)
                EXPECT_EQ(ticks[i] - ticks[i - 1], 15.0 * day) << "tick " << i;
            expectNoOverlap(labels);
        } else {
            EXPECT_LT(15 * pointsPerDay(labels), widestLabel(labels));
            expectTicksOnMonthStarts(*chart, labels.size());
            expectNoOverlap(labels);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spans, AroundTheCrowding,
    testing::Values(SpanCase{"just_over_100_days", 101}, SpanCase{"a_year", 366}, SpanCase{"two_years", 731},
                    SpanCase{"just_below_the_crowding", 0, 0.99}, SpanCase{"just_past_the_crowding", 0, 1.01}),
    [](const testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kep
