// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/date_ticker.h"

#include "chart_test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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

struct MonthCase {
    const char* name;
    Instant start;
    Instant end;
    int months;
    std::vector<std::string> labels;
};

void PrintTo(const MonthCase& c, std::ostream* out)
{
    *out << c.name;
}

class MonthTicks : public testing::TestWithParam<MonthCase> {};

// Band 1 spaced in months: every tick on the 1st at 00:00, on the months
// counted in whole spacings from January, inside the window, ends included.
TEST_P(MonthTicks, FallOnTheFirstOfTheSpacingsMonthsAtMidnight)
{
    const MonthCase& c = GetParam();
    DateAxisBand band = chooseDateAxisBand(c.start, c.end);
    ASSERT_EQ(band.number, 1);
    band.spacingMonths = c.months;
    DateTicker ticker(band);
    QVector<double> ticks;
    QVector<QString> labels;
    ticker.generate(QCPRange(double(c.start.seconds), double(c.end.seconds)), QLocale::c(), 'g', 6, ticks, nullptr,
                    &labels);
    std::vector<std::string> texts;
    for (const QString& label : labels)
        texts.push_back(label.toStdString());
    EXPECT_EQ(texts, c.labels);
    ASSERT_EQ(ticks.size(), labels.size());
    for (const double tick : ticks) {
        const CalendarTime when = calendarOf(Instant{static_cast<std::int64_t>(tick)});
        EXPECT_EQ(when.day, 1);
        EXPECT_EQ(when.hour * 3600 + when.minute * 60 + when.second, 0);
    }
    EXPECT_EQ(dateTicks(c.start, c.end, band).size(), static_cast<std::size_t>(ticks.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Spacings, MonthTicks,
    testing::Values(
        MonthCase{"monthly_from_mid_month", at(2014, 3, 5, 6, 30), at(2014, 8, 1, 0, 0), 1,
                  {"2014-04-01", "2014-05-01", "2014-06-01", "2014-07-01", "2014-08-01"}},
        MonthCase{"quarterly_over_new_year", at(2013, 11, 20, 0, 0), at(2014, 12, 31, 23, 59), 3,
                  {"2014-01-01", "2014-04-01", "2014-07-01", "2014-10-01"}},
        MonthCase{"half_yearly_from_a_first", at(2014, 7, 1, 0, 0), at(2016, 6, 30, 0, 0), 6,
                  {"2014-07-01", "2015-01-01", "2015-07-01", "2016-01-01"}},
        MonthCase{"half_yearly_a_minute_after_a_first", at(2014, 7, 1, 0, 1), at(2016, 6, 30, 0, 0), 6,
                  {"2015-01-01", "2015-07-01", "2016-01-01"}},
        MonthCase{"yearly_over_a_leap_day", at(2003, 6, 1, 0, 0), at(2008, 1, 1, 0, 0), 12,
                  {"2004-01-01", "2005-01-01", "2006-01-01", "2007-01-01", "2008-01-01"}},
        MonthCase{"every_five_years", at(1998, 2, 1, 0, 0), at(2021, 2, 1, 0, 0), 60,
                  {"2000-01-01", "2005-01-01", "2010-01-01", "2015-01-01", "2020-01-01"}},
        MonthCase{"before_1970", at(1968, 10, 15, 0, 0), at(1970, 2, 15, 0, 0), 3,
                  {"1969-01-01", "1969-04-01", "1969-07-01", "1969-10-01", "1970-01-01"}},
        MonthCase{"to_the_calendars_end", at(9997, 3, 1, 0, 0), at(9999, 12, 31, 23, 59), 12,
                  {"9998-01-01", "9999-01-01"}}),
    [](const testing::TestParamInfo<MonthCase>& info) { return std::string(info.param.name); });

struct DayMarkCase {
    const char* name;
    Instant start;
    Instant end;
    int stride;
    std::vector<std::string> dated;  // the labels that carry a day, in order
    std::size_t labelled;            // labels in all
};

void PrintTo(const DayMarkCase& c, std::ostream* out)
{
    *out << c.name;
}

class NewDayMarks : public testing::TestWithParam<DayMarkCase> {};

// Where the band's labels show the time alone, the first label of each day
// after the first starts with the day; every other label is the band's own.
TEST_P(NewDayMarks, DateTheFirstLabelOfEachNewDayOnly)
{
    const DayMarkCase& c = GetParam();
    const DateAxisBand band = chooseDateAxisBand(c.start, c.end);
    const bool timeAlone = band.number >= 5;
    DateTicker ticker(band, c.stride);
    ticker.setDayMarks(DayMarks::beforeNewDay);
    QVector<double> ticks;
    QVector<QString> labels;
    ticker.generate(QCPRange(double(c.start.seconds), double(c.end.seconds)), QLocale::c(), 'g', 6, ticks, nullptr,
                    &labels);
    std::vector<std::string> dated;
    std::size_t labelled = 0;
    std::optional<std::int64_t> lastDay;
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        if (labels[i].isEmpty())
            continue;
        ++labelled;
        const Instant t{static_cast<std::int64_t>(ticks[i])};
        const bool newDay = timeAlone && lastDay && *lastDay != dayNumberOf(t);
        const QString plain = formatInstant(t, band.labelPattern);
        EXPECT_EQ(labels[i].toStdString(), (newDay ? formatInstant(t, "%d/%m ") + plain : plain).toStdString());
        if (newDay)
            dated.push_back(labels[i].toStdString());
        lastDay = dayNumberOf(t);
    }
    EXPECT_EQ(dated, c.dated);
    EXPECT_EQ(labelled, c.labelled);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, NewDayMarks,
    testing::Values(
        DayMarkCase{"a_day_from_noon", at(2014, 3, 5, 12, 0), at(2014, 3, 6, 12, 0), 1, {"06/03 00:00"}, 25},
        DayMarkCase{"two_days_from_midnight", at(2014, 3, 5, 0, 0), at(2014, 3, 7, 0, 0), 1,
                    {"06/03 00:00", "07/03 00:00"}, 49},
        DayMarkCase{"a_day_within_one_day", at(2014, 3, 5, 0, 0), at(2014, 3, 5, 23, 59), 1, {}, 24},
        DayMarkCase{"every_fifth_quarter_over_midnight", at(2014, 3, 7, 18, 0), at(2014, 3, 8, 6, 0), 5,
                    {"08/03 00:45"}, 10},
        DayMarkCase{"over_new_year", at(2013, 12, 31, 22, 0), at(2014, 1, 1, 1, 0), 1, {"01/01 00:00"}, 37},
        DayMarkCase{"three_days_show_their_dates", at(2014, 3, 5, 12, 0), at(2014, 3, 8, 12, 0), 1, {}, 7}),
    [](const testing::TestParamInfo<DayMarkCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kep
