// SPDX-License-Identifier: GPL-3.0-or-later
// The charts of the last hours that the watch writes: the first time label
// of each new day carries its date; the charts of a chosen window keep the
// band's labels.
#include "charts/chart_factory.h"
#include "charts/plot_chart.h"

#include "chart_test_support.h"

#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <string>
#include <vector>

namespace kep {
namespace {

using test::at;

enum class Kind { Warnings, Flashes, FlashMap };

std::unique_ptr<Chart> draw(ChartMaker& maker, Kind kind, Instant start, Instant end)
{
    // A storm late in the window, after midnight in most of them.
    const Instant storm{start.seconds + (end.seconds - start.seconds) * 3 / 4};
    const auto warnings = std::make_shared<const ArchiveSeries>(test::warningSeries({{storm, 3, 8}}));
    const auto flashes = std::make_shared<const ArchiveSeries>(test::flashSeries({{storm, {1500, 0, 0, 0}, {90}}}));
    switch (kind) {
    case Kind::Warnings: return maker.drawWarnings(warnings, start, end);
    case Kind::Flashes: return maker.drawFlashes(flashes, start, end, {});
    case Kind::FlashMap: return maker.drawFlashMap(flashes, start, end, {});
    }
    return nullptr;
}

struct LabelledTick {
    Instant t;
    std::string label;
};

// The time axis's labelled ticks as the chart file shows them.
std::vector<LabelledTick> labelledTicks(Chart& chart)
{
    auto& plotChart = dynamic_cast<PlotChart&>(chart);
    plotChart.render();
    const QCPAxis& axis = plotChart.timeAxis();
    std::vector<LabelledTick> ticks;
    for (qsizetype i = 0; i < axis.tickVector().size(); ++i) {
        if (!axis.tickVectorLabels()[i].isEmpty())
            ticks.push_back({Instant{static_cast<std::int64_t>(axis.tickVector()[i])},
                             axis.tickVectorLabels()[i].toStdString()});
    }
    return ticks;
}

struct DayCase {
    const char* name;
    Kind kind;
    bool live;
    Instant start;
    Instant end;
    std::vector<std::string> dated;  // the labels that name a day, in order
};

void PrintTo(const DayCase& c, std::ostream* out)
{
    *out << c.name;
}

class LiveDayLabels : public testing::TestWithParam<DayCase> {};

// A dated label is the first labelled tick of its day and names that day;
// every other label is the time alone.
TEST_P(LiveDayLabels, OnlyTheFirstLabelOfEachNewDayNamesItsDay)
{
    const DayCase& c = GetParam();
    const auto maker = c.live ? makeLiveChartMaker() : makeChartMaker();
    const std::unique_ptr<Chart> chart = draw(*maker, c.kind, c.start, c.end);
    const std::vector<LabelledTick> ticks = labelledTicks(*chart);
    ASSERT_GE(ticks.size(), 4u);
    std::vector<std::string> dated;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const std::string time = formatInstant(ticks[i].t, "%H:%M").toStdString();
        const bool firstOfItsDay = i > 0 && dayNumberOf(ticks[i - 1].t) != dayNumberOf(ticks[i].t);
        if (ticks[i].label == time)
            continue;
        dated.push_back(ticks[i].label);
        EXPECT_TRUE(firstOfItsDay) << ticks[i].label;
        EXPECT_EQ(ticks[i].label, formatInstant(ticks[i].t, "%d/%m %H:%M").toStdString());
    }
    EXPECT_EQ(dated, c.dated);
}

const Instant noon = at(2014, 3, 5, 12, 0);
const Instant nextNoon = at(2014, 3, 6, 12, 0);

INSTANTIATE_TEST_SUITE_P(
    Charts, LiveDayLabels,
    testing::Values(DayCase{"live_warnings_over_midnight", Kind::Warnings, true, noon, nextNoon, {"06/03 00:00"}},
                    DayCase{"live_flashes_over_midnight", Kind::Flashes, true, noon, nextNoon, {"06/03 00:00"}},
                    DayCase{"live_map_over_midnight", Kind::FlashMap, true, noon, nextNoon, {"06/03 00:00"}},
                    DayCase{"live_warnings_of_two_days", Kind::Warnings, true, at(2014, 3, 4, 23, 0),
                            at(2014, 3, 6, 23, 0), {"05/03 00:00", "06/03 00:00"}},
                    DayCase{"live_warnings_from_midnight", Kind::Warnings, true, at(2014, 3, 5, 0, 0),
                            at(2014, 3, 5, 20, 0), {}},
                    DayCase{"live_warnings_over_new_year", Kind::Warnings, true, at(2013, 12, 31, 18, 0),
                            at(2014, 1, 1, 2, 0), {"01/01 00:00"}},
                    DayCase{"one_off_warnings_over_midnight", Kind::Warnings, false, noon, nextNoon, {}},
                    DayCase{"one_off_flashes_over_midnight", Kind::Flashes, false, noon, nextNoon, {}},
                    DayCase{"one_off_map_over_midnight", Kind::FlashMap, false, noon, nextNoon, {}}),
    [](const testing::TestParamInfo<DayCase>& info) { return std::string(info.param.name); });

// Read back from the file: the day stands once, beside the first hour of the
// new day, on the same vertical label.
TEST(LiveDayLabels, TheLiveChartFileShowsTheDateBesideTheFirstHourAfterMidnight)
{
    for (const Kind kind : {Kind::Warnings, Kind::Flashes}) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("live.pdf"));
        ASSERT_EQ(draw(*makeLiveChartMaker(), kind, noon, nextNoon)->save(path, ChartFormat::Pdf).failure, std::nullopt);
        const std::vector<test::PdfWord> words = test::pdfWords(path);
        std::vector<test::PdfWord> days, midnights;
        for (const test::PdfWord& word : words) {
            if (word.text == QLatin1String("06/03"))
                days.push_back(word);
            if (word.text == QLatin1String("00:00"))
                midnights.push_back(word);
        }
        ASSERT_EQ(days.size(), 1u);
        ASSERT_EQ(midnights.size(), 1u);
        // Read from bottom to top: the day below the time, in the same column.
        EXPECT_NEAR(days[0].xMin, midnights[0].xMin, 0.01);
        EXPECT_NEAR(days[0].xMax, midnights[0].xMax, 0.01);
        EXPECT_GT(days[0].yMin, midnights[0].yMax);
    }
}

} // namespace
} // namespace kep
