/*
 * Checks how many flashes flashScale counts and plots, and where it puts the top of the distance
 * axis in km. Each row of the table supplies readings, a range mode and a range text, which one
 * parameterised test turns into a series and options before comparing the scale, or its absence. A
 * fixed range whose text gives no finite number yields no scale, whereas a series lacking the
 * distance columns raises an exception, tested on its own.
 */
#include "charts/flash_scale.h"

#include "chart_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace kep {
namespace {

using test::at;
using test::FlashReading;

struct Expected {
    std::int64_t total;
    std::int64_t plotted;
    double yUpper;
};

struct ScaleCase {
    const char* name;
    std::vector<FlashReading> readings;
    // 0 takes the range from the readings, 1 reads it from maxrangeval.
    int maxrange;
    const char* maxrangeval;
    std::optional<Expected> expected;  // nothing: the invalid-range outcome
};

void PrintTo(const ScaleCase& c, std::ostream* out)
{
    *out << c.name;
}

FlashReading reading(int minute, double d1, double d2 = 0, double d3 = 0, double d4 = 0)
{
    return FlashReading{at(2014, 3, 6, 1, minute), {d1, d2, d3, d4}};
}

// Four flashes, at 5, 12.5, 30 and 7 km: distances are in units of 10 m, and a 0 is no flash.
const std::vector<FlashReading> someFlashes{reading(1, 500), reading(2, 1250, 0, 3000), reading(3, 0, 700)};

class FlashScaleTable : public testing::TestWithParam<ScaleCase> {};

TEST_P(FlashScaleTable, CountsAndDistanceLimits)
{
    const ScaleCase& c = GetParam();
    FlashChartOptions options;
    options.maxrange = c.maxrange;
    options.maxrangeval = QString::fromUtf8(c.maxrangeval);
    const std::optional<FlashScale> scale = flashScale(test::flashSeries(c.readings), options);
    // Ends the test on a mismatch, so that below this a scale goes with an expected one and both
    // can be dereferenced.
    ASSERT_EQ(scale.has_value(), c.expected.has_value());
    if (!scale)
        return;
    EXPECT_EQ(scale->total_flashes, c.expected->total);
    EXPECT_EQ(scale->total_plotted_flashes, c.expected->plotted);
    EXPECT_DOUBLE_EQ(scale->yLower, 0);
    EXPECT_DOUBLE_EQ(scale->yUpper, c.expected->yUpper);
}

// The automatic top is the largest slot 1 distance plus 5 km: 1250 gives 12.5 + 5 = 17.5, even
// though the flash at 30 km in slot 3 lies above it. At a fixed 12.5 the flash at exactly 12.5 km
// is left out, which leaves those at 5 and 7 km. No distance lies below a range of 0 or -5, so
// nothing is plotted there.
INSTANTIATE_TEST_SUITE_P(
    RangeModes, FlashScaleTable,
    testing::Values(
        // Automatic range: slot 1 alone sets the top, every flash is plotted.
        ScaleCase{"auto_largest_slot1_1250_with_slot3_at_30km", someFlashes, 0, "", Expected{4, 4, 17.5}},
        ScaleCase{"auto_ignores_the_range_text", someFlashes, 0, "abc", Expected{4, 4, 17.5}},
        ScaleCase{"auto_one_reading_in_slots_1_and_3", {reading(1, 500, 0, 800)}, 0, "", Expected{2, 2, 10}},
        ScaleCase{"auto_all_four_slots", {reading(1, 100, 200, 300, 400)}, 0, "", Expected{4, 4, 6}},
        ScaleCase{"auto_readings_without_flashes", {reading(1, 0), reading(2, 0)}, 0, "", Expected{0, 0, 5}},
        ScaleCase{"auto_no_reading_at_all", {}, 0, "", Expected{0, 0, 5}},
        ScaleCase{"auto_largest_slot1_is_a_quiet_reading", {reading(1, 0, 4000), reading(2, 0)}, 0, "",
                  Expected{1, 1, 5}},
        // Fixed range: only distances strictly below it are plotted.
        ScaleCase{"fixed_20_flash_at_exactly_20km",
                  {reading(1, 2000), reading(2, 1999), reading(3, 2500, 0, 0, 1000)}, 1, "20", Expected{4, 2, 20}},
        ScaleCase{"fixed_with_blanks_and_exponent", someFlashes, 1, " 1.25e1 ", Expected{4, 2, 12.5}},
        ScaleCase{"fixed_beyond_every_flash", someFlashes, 1, "50", Expected{4, 4, 50}},
        ScaleCase{"fixed_no_reading_at_all", {}, 1, "50", Expected{0, 0, 50}},
        ScaleCase{"fixed_zero_draws_a_1km_axis", someFlashes, 1, "0", Expected{4, 0, 1}},
        ScaleCase{"fixed_negative_draws_a_1km_axis", someFlashes, 1, "-5", Expected{4, 0, 1}},
        // Fixed range whose text is no finite number.
        ScaleCase{"empty_text", someFlashes, 1, "", std::nullopt},
        ScaleCase{"only_blanks", someFlashes, 1, "  ", std::nullopt},
        ScaleCase{"infinity", someFlashes, 1, "inf", std::nullopt},
        ScaleCase{"negative_infinity", someFlashes, 1, "-inf", std::nullopt},
        ScaleCase{"not_a_number", someFlashes, 1, "nan", std::nullopt},
        ScaleCase{"overflowing_number", someFlashes, 1, "1e999", std::nullopt},
        ScaleCase{"decimal_comma", someFlashes, 1, "12,5", std::nullopt},
        ScaleCase{"letters", someFlashes, 1, "abc", std::nullopt},
        ScaleCase{"number_then_unit", someFlashes, 1, "20km", std::nullopt},
        ScaleCase{"no_reading_still_refused", {}, 1, "abc", std::nullopt}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// The exception keeps a wrong kind of series apart from a bad range text, which just returns
// nothing.
TEST(FlashScale, RefusesASeriesWithoutItsDistanceColumns)
{
    ArchiveSeries warningsOnly = test::warningSeries({{at(2014, 3, 6, 1, 0), 2, 0}});
    EXPECT_THROW(flashScale(warningsOnly, FlashChartOptions{}), std::invalid_argument);
}

} // namespace
} // namespace kep
