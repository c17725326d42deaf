// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/date_axis_band.h"

#include "chart_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace kep {
namespace {

using test::at;

constexpr std::int64_t minute = 60;
constexpr std::int64_t hour = 3600;
constexpr std::int64_t day = 86400;

struct BandCase {
    const char* name;
    std::int64_t spanSeconds;
    int band;
    const char* labelPattern;
    std::int64_t spacingSeconds;
};

void PrintTo(const BandCase& c, std::ostream* out)
{
    *out << c.name;
}

class BandTable : public testing::TestWithParam<BandCase> {};

TEST_P(BandTable, PicksTheBandWhoseUpperBoundHoldsTheSpan)
{
    const BandCase& c = GetParam();
    const DateAxisBand band = chooseDateAxisBand(c.spanSeconds);
    EXPECT_EQ(band.number, c.band);
    EXPECT_EQ(std::string(band.labelPattern), c.labelPattern);
    EXPECT_EQ(band.spacingSeconds, c.spacingSeconds);
}

// Each bound and the second after it.
INSTANTIATE_TEST_SUITE_P(
    EveryBound, BandTable,
    testing::Values(
        BandCase{"a_year", 365 * day, 1, "%Y-%m-%d", 15 * day},
        BandCase{"just_over_100_days", 100 * day + 1, 1, "%Y-%m-%d", 15 * day},
        BandCase{"exactly_100_days", 100 * day, 2, "%Y-%m-%d", 5 * day},
        BandCase{"just_over_35_days", 35 * day + 1, 2, "%Y-%m-%d", 5 * day},
        BandCase{"exactly_35_days", 35 * day, 3, "%Y-%m-%d", day},
        BandCase{"just_over_10_days", 10 * day + 1, 3, "%Y-%m-%d", day},
        BandCase{"exactly_10_days", 10 * day, 4, "%Y-%m-%d %H:%M", 12 * hour},
        BandCase{"four_days", 4 * day, 4, "%Y-%m-%d %H:%M", 12 * hour},
        BandCase{"just_over_2_days", 2 * day + 1, 4, "%Y-%m-%d %H:%M", 12 * hour},
        BandCase{"exactly_2_days", 2 * day, 5, "%H:%M", 60 * minute},
        BandCase{"just_over_12_hours", 12 * hour + 1, 5, "%H:%M", 60 * minute},
        BandCase{"exactly_12_hours", 12 * hour, 6, "%H:%M", 15 * minute},
        BandCase{"just_over_3_hours", 3 * hour + 1, 6, "%H:%M", 15 * minute},
        BandCase{"exactly_3_hours", 3 * hour, 7, "%H:%M", 5 * minute},
        BandCase{"two_hours", 2 * hour, 7, "%H:%M", 5 * minute},
        BandCase{"31_minutes", 31 * minute, 7, "%H:%M", 5 * minute},
        BandCase{"1815_seconds", 1815, 7, "%H:%M", 5 * minute},
        BandCase{"1814_seconds", 1814, 8, "%H:%M", minute},
        BandCase{"30_minutes", 30 * minute, 8, "%H:%M", minute},
        BandCase{"6_minutes", 6 * minute, 8, "%H:%M", minute},
        BandCase{"303_seconds", 303, 8, "%H:%M", minute},
        BandCase{"302_seconds", 302, 9, "%H:%M:%S", 10},
        BandCase{"5_minutes", 5 * minute, 9, "%H:%M:%S", 10},
        BandCase{"1_minute", minute, 9, "%H:%M:%S", 10},
        BandCase{"1_second", 1, 9, "%H:%M:%S", 10}),
    [](const testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

struct RoomCase {
    const char* name;
    std::int64_t spanSeconds;
    int spacingMonths;  // 0: band 1's own 15 days
};

void PrintTo(const RoomCase& c, std::ostream* out)
{
    *out << c.name;
}

class RoomSpacing : public testing::TestWithParam<RoomCase> {};

// On an axis of 1000 pixels with labels 20 pixels across, ticks d days apart
// leave each label its room up to a span of 50 d days: 15 days up to 750
// days, a month (28 days at least) up to 1400, three months (90) up to 4500,
// six (181) up to 9050, a year up to 18250.
TEST_P(RoomSpacing, TakesTheFewestMonthsThatLeaveEachLabelItsRoom)
{
    const RoomCase& c = GetParam();
    const DateAxisBand band = chooseDateAxisBand(c.spanSeconds);
    const DateAxisBand spaced = spacedForRoom(band, c.spanSeconds, 1000, 20);
    EXPECT_EQ(spaced.spacingMonths, c.spacingMonths);
    EXPECT_EQ(spaced.number, band.number);
    EXPECT_EQ(spaced.labelPattern, band.labelPattern);
    EXPECT_EQ(spaced.spacingSeconds, band.spacingSeconds);
    EXPECT_EQ(spaced.titlePattern, band.titlePattern);
}

INSTANTIATE_TEST_SUITE_P(
    Spans, RoomSpacing,
    testing::Values(RoomCase{"just_over_100_days", 100 * day + 1, 0},
                    RoomCase{"a_year", 365 * day, 0},
                    RoomCase{"15_day_labels_just_touching", 750 * day, 0},
                    RoomCase{"a_second_more", 750 * day + 1, 1},
                    RoomCase{"monthly_labels_just_touching", 1400 * day, 1},
                    RoomCase{"a_second_past_monthly", 1400 * day + 1, 3},
                    RoomCase{"ten_years", 3652 * day, 3},
                    RoomCase{"a_second_past_quarterly", 4500 * day + 1, 6},
                    RoomCase{"twenty_years", 7305 * day, 6},
                    RoomCase{"a_second_past_half_yearly", 9050 * day + 1, 12},
                    RoomCase{"a_second_past_yearly", 18250 * day + 1, 24},
                    RoomCase{"a_thousand_years", 365243 * day, 600}),
    [](const testing::TestParamInfo<RoomCase>& info) { return std::string(info.param.name); });

// Bands 2 to 9 keep their spacing, however narrow the axis.
TEST(RoomSpacing, OnlyBand1IsSpacedForRoom)
{
    for (const std::int64_t span : {100 * day, 35 * day, 10 * day, 2 * day, 12 * hour, 3 * hour, 30 * minute, minute})
        EXPECT_EQ(spacedForRoom(chooseDateAxisBand(span), span, 1, 1000).spacingMonths, 0) << span;
}

struct TitleCase {
    const char* name;
    Instant start;
    Instant end;
    const char* title;
};

void PrintTo(const TitleCase& c, std::ostream* out)
{
    *out << c.name;
}

class BandTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(BandTitle, NamesTheStartOfTheWindow)
{
    const TitleCase& c = GetParam();
    EXPECT_EQ(dateAxisTitle(chooseDateAxisBand(c.start, c.end), c.start).toStdString(), c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, BandTitle,
    testing::Values(TitleCase{"four_days_from_0630", at(2014, 3, 5, 6, 30), at(2014, 3, 9, 6, 30),
                              "Time from 06:30 05/03/2014"},
                    TitleCase{"exactly_two_days", at(2014, 3, 5, 0, 0), at(2014, 3, 7, 0, 0), "Time from 05/03/2014"},
                    TitleCase{"two_hours", at(2014, 3, 6, 1, 0), at(2014, 3, 6, 3, 0), "Time from 06/03/2014"},
                    TitleCase{"a_year", at(2013, 12, 31, 23, 0), at(2014, 12, 31, 23, 0), "Time from 31/12/2013"}),
    [](const testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kep
