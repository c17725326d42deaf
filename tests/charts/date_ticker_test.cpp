// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/date_ticker.h"

#include "chart_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace kep {
namespace {

using test::at;

struct Ticks {
    QVector<double> positions;
    QVector<QString> labels;
};

// Ticks as the axis asks for them: its range in Instant seconds.
Ticks generate(Instant start, Instant end)
{
    DateTicker ticker(chooseDateAxisBand(start, end));
    Ticks ticks;
    QVector<double> subTicks{1.0};
    ticker.generate(QCPRange(static_cast<double>(start.seconds), static_cast<double>(end.seconds)), QLocale::c(), 'g',
                    6, ticks.positions, &subTicks, &ticks.labels);
    EXPECT_TRUE(subTicks.isEmpty());
    return ticks;
}

struct TickCase {
    const char* name;
    Instant start;
    Instant end;
    std::int64_t spacing;    // seconds between ticks
    std::int64_t alignment;  // every tick falls on a whole multiple of this from midnight
    int count;
    const char* firstLabel;
    const char* lastLabel;
};

void PrintTo(const TickCase& c, std::ostream* out)
{
    *out << c.name;
}

class TickPlacement : public testing::TestWithParam<TickCase> {};

TEST_P(TickPlacement, TicksAreAlignedEvenlySpacedInsideTheWindowAndLabelled)
{
    const TickCase& c = GetParam();
    const Ticks ticks = generate(c.start, c.end);
    ASSERT_EQ(ticks.positions.size(), c.count);
    ASSERT_EQ(ticks.labels.size(), c.count);
    EXPECT_EQ(ticks.labels.front().toStdString(), c.firstLabel);
    EXPECT_EQ(ticks.labels.back().toStdString(), c.lastLabel);
    for (qsizetype i = 0; i < ticks.positions.size(); ++i) {
        const auto t = static_cast<std::int64_t>(ticks.positions[i]);
        EXPECT_EQ(static_cast<double>(t), ticks.positions[i]) << "tick " << i << " is no whole second";
        EXPECT_GE(t, c.start.seconds);
        EXPECT_LE(t, c.end.seconds);
        EXPECT_EQ(t % secondsPerDay % c.alignment, 0) << "tick " << i;
        if (i > 0) {
            EXPECT_EQ(t - static_cast<std::int64_t>(ticks.positions[i - 1]), c.spacing) << "tick " << i;
        }
    }
    // Nothing left out: one more spacing on either side leaves the window.
    EXPECT_LT(static_cast<std::int64_t>(ticks.positions.front()) - c.spacing, c.start.seconds);
    EXPECT_GT(static_cast<std::int64_t>(ticks.positions.back()) + c.spacing, c.end.seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, TickPlacement,
    testing::Values(
        TickCase{"two_hours", at(2014, 3, 6, 1, 0), at(2014, 3, 6, 3, 0), 300, 60, 25, "01:00", "03:00"},
        TickCase{"three_hours_off_the_five_minutes", at(2014, 3, 6, 10, 7), at(2014, 3, 6, 13, 7), 300, 60, 36,
                 "10:10", "13:05"},
        TickCase{"four_days_from_0630", at(2014, 3, 5, 6, 30), at(2014, 3, 9, 6, 30), 43200, 3600, 8,
                 "2014-03-05 12:00", "2014-03-09 00:00"},
        TickCase{"exactly_two_days", at(2014, 3, 5, 0, 0), at(2014, 3, 7, 0, 0), 3600, 60, 49, "00:00", "00:00"},
        TickCase{"hundred_days", at(2014, 3, 5, 0, 0), at(2014, 6, 13, 0, 0), 5 * 86400, 86400, 20, "2014-03-06",
                 "2014-06-09"},
        TickCase{"a_year_over_new_year", at(2013, 12, 20, 8, 15), at(2014, 12, 20, 8, 15), 15 * 86400, 86400, 24,
                 "2013-12-26", "2014-12-06"},
        TickCase{"five_minutes", at(2014, 3, 5, 23, 57), at(2014, 3, 6, 0, 2), 10, 1, 31, "23:57:00", "00:02:00"},
        TickCase{"before_1970", at(1969, 12, 31, 23, 0), at(1970, 1, 1, 1, 0), 300, 60, 25, "23:00", "01:00"}),
    [](const testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

// The shortest whole-minute window of each band, started at many minutes of
// the day, still carries at least four ticks.
TEST(TickPlacement, EveryBandLeavesAtLeastFourTicksInItsShortestWindow)
{
    const std::int64_t lowerBounds[] = {100 * 86400, 35 * 86400, 10 * 86400, 2 * 86400, 43200, 10800, 1814, 302, 0};
    for (const std::int64_t bound : lowerBounds) {
        const std::int64_t span = (bound / 60 + 1) * 60;
        for (std::int64_t startMinute = 0; startMinute < 24 * 60; startMinute += 7) {
            const Instant start{at(2014, 3, 5, 0, 0).seconds + startMinute * 60};
            const Instant end{start.seconds + span};
            EXPECT_GE(generate(start, end).positions.size(), 4)
                << "span " << span << " s from minute " << startMinute << " (band "
                << chooseDateAxisBand(start, end).number << ")";
        }
    }
}

// An axis with room for fewer labels keeps every tick, and labels those a
// whole number of strides from 1970, so that panning keeps the same labels.
TEST(TickPlacement, AStrideLabelsEveryNthTickCountedFrom1970)
{
    struct Case {
        Instant start;
        Instant end;
        int stride;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {at(2014, 3, 6, 0, 0), at(2014, 3, 6, 1, 0), 2,
         {"00:00", "", "00:10", "", "00:20", "", "00:30", "", "00:40", "", "00:50", "", "01:00"}},
        {at(2014, 3, 6, 0, 5), at(2014, 3, 6, 1, 0), 3,
         {"", "", "00:15", "", "", "00:30", "", "", "00:45", "", "", "01:00"}},
        {at(1969, 12, 31, 23, 0), at(1970, 1, 1, 0, 0), 4,
         {"23:00", "", "", "", "23:20", "", "", "", "23:40", "", "", "", "00:00"}},
    };
    for (const Case& c : cases) {
        DateTicker ticker(chooseDateAxisBand(c.start, c.end), c.stride);
        QVector<double> ticks;
        QVector<QString> labels;
        ticker.generate(QCPRange(double(c.start.seconds), double(c.end.seconds)), QLocale::c(), 'g', 6, ticks, nullptr,
                        &labels);
        EXPECT_EQ(ticks.size(), generate(c.start, c.end).positions.size());
        std::vector<std::string> texts;
        for (const QString& label : labels)
            texts.push_back(label.toStdString());
        EXPECT_EQ(texts, c.labels) << formatInstant(c.start, "%H:%M").toStdString() << ", stride " << c.stride;
    }
}

} // namespace
} // namespace kep
