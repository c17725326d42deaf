// SPDX-License-Identifier: GPL-3.0-or-later
// Where the flash map puts a flash, how far it reaches, and what it counts.

#include "chart_interface/flash_map_places.h"

#include "chart_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kep {
namespace {

using test::at;
using test::FlashReading;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(FlashMapPlaces, BearingIsTheDirectionModulo360)
{
    struct Case {
        double direction;
        std::optional<double> bearing;
    };
    const Case cases[] = {
        {0, 0},       {90, 90},      {359, 359},    {360, 0},     {-90, 270},     {-360, 0},
        {450, 90},    {-450, 270},   {725, 5},      {1e20, 280},  {-1e20, 80},    {12.5, 12.5},
        {nan, {}},    {inf, {}},     {-inf, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bearingOf(c.direction), c.bearing) << "direction " << c.direction;
}

TEST(FlashMapPlaces, AutomaticRangeIsTheNextReferenceDistanceOrAWhole10KmBeyond)
{
    struct Case {
        double farthest;
        double range;
    };
    const Case cases[] = {
        {0, 9.26},          {0.01, 9.26},     {9.26, 9.26},     {9.27, 18.52},     {18.52, 18.52},
        {20, 37.04},        {37.05, 55.56},   {55.56, 55.56},   {60, 83.34},       {83.34, 83.34},
        {83.35, 90},        {90, 90},         {90.01, 100},     {123.4, 130},      {1e6, 1e6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(automaticMapRange(c.farthest), c.range) << "farthest flash at " << c.farthest << " km";
}

struct RangeCase {
    const char* name;
    std::vector<FlashReading> readings;
    std::optional<double> fixed;
    double range;
};

void PrintTo(const RangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class MapRange : public testing::TestWithParam<RangeCase> {};

TEST_P(MapRange, FollowsTheFarthestFlashThatHasADirection)
{
    const RangeCase& c = GetParam();
    EXPECT_EQ(flashMapRange(test::flashSeries(c.readings), c.fixed), c.range);
}

const Instant noon = at(2014, 3, 6, 12, 0);

INSTANTIATE_TEST_SUITE_P(
    Series, MapRange,
    testing::Values(RangeCase{"no_reading", {}, {}, 9.26},
                    RangeCase{"slot_one", {{noon, {1500, 0, 0, 0}}}, {}, 18.52},
                    RangeCase{"slot_four_is_farther", {{noon, {1500, 0, 0, 6000}}}, {}, 83.34},
                    RangeCase{"beyond_the_references", {{noon, {12345, 0, 0, 0}}}, {}, 130},
                    RangeCase{"a_flash_without_direction_does_not_count",
                              {{noon, {1500, 9000, 0, 0}, {0, nan, 0, 0}}}, {}, 18.52},
                    RangeCase{"negative_distances_do_not_count", {{noon, {-9000, 500, 0, 0}}}, {}, 9.26},
                    RangeCase{"fixed", {{noon, {12345, 0, 0, 0}}}, 20.0, 20}),
    [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

struct CountCase {
    const char* name;
    std::vector<FlashReading> readings;
    std::optional<double> fixed;
    FlashMapCounts counts;
};

void PrintTo(const CountCase& c, std::ostream* out)
{
    *out << c.name;
}

class MapCounts : public testing::TestWithParam<CountCase> {};

TEST_P(MapCounts, EveryFlashIsPlacedOrCountedWhyNot)
{
    const CountCase& c = GetParam();
    const FlashMapCounts counts = countFlashMap(test::flashSeries(c.readings), c.fixed);
    EXPECT_EQ(counts.flashes, c.counts.flashes);
    EXPECT_EQ(counts.plotted, c.counts.plotted);
    EXPECT_EQ(counts.withoutDirection, c.counts.withoutDirection);
    EXPECT_EQ(counts.outsideRange, c.counts.outsideRange);
    EXPECT_EQ(counts.plotted + counts.withoutDirection + counts.outsideRange, counts.flashes);
}

INSTANTIATE_TEST_SUITE_P(
    Series, MapCounts,
    testing::Values(
        CountCase{"all_four_slots_automatic", {{noon, {500, 800, 9000, 20000}, {10, -90, 450, 1e20}}}, {}, {4, 4, 0, 0}},
        CountCase{"zero_distances_are_no_flashes", {{noon, {0, 800, 0, 0}, {nan, 10, nan, nan}}}, {}, {1, 1, 0, 0}},
        CountCase{"directions_not_finite", {{noon, {500, 800, 900, 0}, {nan, inf, -inf, 0}}}, {}, {3, 0, 3, 0}},
        CountCase{"fixed_range_leaves_farther_flashes_outside",
                  {{noon, {1999, 2000, 2001, 3000}, {0, 90, 180, 270}}}, 20.0, {4, 2, 0, 2}},
        CountCase{"a_negative_distance_is_outside_the_range", {{noon, {-500, 500, 0, 0}}}, {}, {2, 1, 0, 1}},
        CountCase{"no_direction_counts_before_the_range", {{noon, {5000, 0, 0, 0}, {nan, 0, 0, 0}}}, 20.0,
                  {1, 0, 1, 0}}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST(FlashMapPlaces, CountsOnlyTheReadingsOfTheTimeRangeInEitherOrder)
{
    const std::vector<test::FlashReading> inOrder{{at(2014, 3, 6, 0, 59, 59), {500, 0, 0, 0}},
                                                  {at(2014, 3, 6, 1, 0), {600, 700, 0, 0}},
                                                  {at(2014, 3, 6, 2, 0), {800, 0, 0, 0}},
                                                  {at(2014, 3, 6, 2, 0, 1), {900, 0, 0, 0}}};
    const std::vector<test::FlashReading> outOfOrder{inOrder[3], inOrder[1], inOrder[0], inOrder[2]};
    for (const auto& readings : {inOrder, outOfOrder}) {
        const ArchiveSeries series = test::flashSeries(readings);
        const Instant from = at(2014, 3, 6, 1, 0), to = at(2014, 3, 6, 2, 0);
        const FlashMapCounts counts =
            countFlashMap(series, 83.34, from, to, TimeSpans(series.datelist).around(from, to));
        EXPECT_EQ(counts.flashes, 3);
        EXPECT_EQ(counts.plotted, 3);
    }
}

} // namespace
} // namespace kep
