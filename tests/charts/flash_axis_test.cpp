// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/flash_axis.h"

#include "chart_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace kep {
namespace {

using test::at;
using test::FlashReading;

struct AxisCase {
    const char* name;
    std::vector<FlashReading> readings;
    std::optional<double> fixedTop;
    double top;
};

void PrintTo(const AxisCase& c, std::ostream* out)
{
    *out << c.name;
}

FlashReading reading(int minute, double d1, double d2 = 0, double d3 = 0, double d4 = 0)
{
    return FlashReading{at(2014, 3, 6, 1, minute), {d1, d2, d3, d4}};
}

const std::vector<FlashReading> someFlashes{reading(1, 500), reading(2, 1250, 0, 3000), reading(3, 0, 700)};

class DistanceAxis : public testing::TestWithParam<AxisCase> {};

TEST_P(DistanceAxis, TopInKm)
{
    const AxisCase& c = GetParam();
    EXPECT_DOUBLE_EQ(distanceAxisTop(test::flashSeries(c.readings), c.fixedTop), c.top);
}

INSTANTIATE_TEST_SUITE_P(
    RangeModes, DistanceAxis,
    testing::Values(
        // Automatic range: the largest slot-1 distance in km plus 5.
        AxisCase{"auto_largest_slot1_1250_with_slot3_at_30km", someFlashes, std::nullopt, 17.5},
        AxisCase{"auto_one_reading_in_slots_1_and_3", {reading(1, 500, 0, 800)}, std::nullopt, 10},
        AxisCase{"auto_all_four_slots", {reading(1, 100, 200, 300, 400)}, std::nullopt, 6},
        AxisCase{"auto_readings_without_flashes", {reading(1, 0), reading(2, 0)}, std::nullopt, 5},
        AxisCase{"auto_no_reading_at_all", {}, std::nullopt, 5},
        AxisCase{"auto_largest_slot1_is_a_quiet_reading", {reading(1, 0, 4000), reading(2, 0)}, std::nullopt, 5},
        AxisCase{"auto_negative_slot1_distance", {reading(1, -300)}, std::nullopt, 2},
        AxisCase{"auto_rule_below_zero_draws_a_1km_axis", {reading(1, -600)}, std::nullopt, 1},
        // Fixed range: the top, whatever the flashes.
        AxisCase{"fixed_20", someFlashes, 20, 20},
        AxisCase{"fixed_below_the_largest_flash", someFlashes, 12.5, 12.5},
        AxisCase{"fixed_no_reading_at_all", {}, 50, 50},
        AxisCase{"fixed_zero_draws_a_1km_axis", someFlashes, 0, 1},
        AxisCase{"fixed_negative_draws_a_1km_axis", someFlashes, -5, 1}),
    [](const testing::TestParamInfo<AxisCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kep
