// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/text_numbers.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kep {
namespace {

std::uint64_t bitsOf(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

struct NumberCase {
    const char* name;
    double value;
    const char* text;
    friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }
};

class ShortestText : public testing::TestWithParam<NumberCase> {};

TEST_P(ShortestText, FormatsAndReadsBackBitForBit)
{
    const NumberCase& c = GetParam();
    EXPECT_EQ(formatShortest(c.value), c.text);
    std::string appended = "x,";
    appendShortest(appended, c.value);
    EXPECT_EQ(appended, std::string("x,") + c.text);
    const std::optional<double> back = parseReal(c.text);
    ASSERT_TRUE(back.has_value()) << c.text;
    EXPECT_EQ(bitsOf(*back), bitsOf(c.value)) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortestText,
    testing::Values(NumberCase{"zero", 0.0, "0.0"},
                    NumberCase{"negative_zero", -0.0, "-0.0"},
                    NumberCase{"year", 2014.0, "2014.0"},
                    NumberCase{"fraction", 12.5, "12.5"},
                    NumberCase{"smallest_positional", 0.0001, "0.0001"},
                    NumberCase{"below_positional", 1e-05, "1e-05"},
                    NumberCase{"two_digit_exponent_form", 1.5e-05, "1.5e-05"},
                    NumberCase{"first_exponent_form", 1e16, "1e+16"},
                    NumberCase{"largest_positional", 9999999999999998.0, "9999999999999998.0"},
                    NumberCase{"large_power", 1e22, "1e+22"},
                    NumberCase{"negative", -3.25, "-3.25"},
                    NumberCase{"negative_whole", -90.0, "-90.0"},
                    NumberCase{"smallest_subnormal", 5e-324, "5e-324"},
                    NumberCase{"largest_double", 1.7976931348623157e308, "1.7976931348623157e+308"},
                    NumberCase{"tenth", 0.1, "0.1"},
                    NumberCase{"third", 1.0 / 3.0, "0.3333333333333333"}),
    [](const auto& info) { return std::string(info.param.name); });

// Directions as the CSV files write them: every digit, no point, at any magnitude.
TEST(WholeText, EveryDigitWithoutAPoint)
{
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"}, {90, "90"}, {-5, "-5"}, {359, "359"}, {1e20, "100000000000000000000"}, {4294967296.0, "4294967296"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatWhole(value), text);
    const std::string largest = formatWhole(1.7976931348623157e308);
    EXPECT_EQ(largest.size(), 309u);
    EXPECT_TRUE(largest.starts_with("17976931348623157")) << largest;
}

struct ParseCase {
    const char* name;
    const char* text;
    std::optional<double> value;
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class ReadReal : public testing::TestWithParam<ParseCase> {};

TEST_P(ReadReal, TakesOnlyAFiniteDecimalNumber)
{
    const std::optional<double> value = parseReal(GetParam().text);
    ASSERT_EQ(value.has_value(), GetParam().value.has_value()) << GetParam().text;
    if (value) {
        EXPECT_EQ(bitsOf(*value), bitsOf(*GetParam().value));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadReal,
    testing::Values(ParseCase{"blanks_around", " \t12.5\r\n", 12.5},
                    ParseCase{"plus_sign", "+50", 50.0},
                    ParseCase{"leading_point", "-.5", -0.5},
                    ParseCase{"exponent", "1.5E-5", 1.5e-05},
                    ParseCase{"underflow_reads_as_zero", "1e-400", 0.0},
                    ParseCase{"overflow", "1e400", std::nullopt},
                    ParseCase{"just_above_largest_double", "1.7976931348623159e308", std::nullopt},
                    ParseCase{"comma", "12,5", std::nullopt},
                    ParseCase{"infinity", "inf", std::nullopt},
                    ParseCase{"not_a_number", "nan", std::nullopt},
                    ParseCase{"hexadecimal", "0x10", std::nullopt},
                    ParseCase{"two_signs", "--1", std::nullopt},
                    ParseCase{"blank_inside", "1 2", std::nullopt},
                    ParseCase{"empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Finite doubles from random bit patterns: every exponent, subnormals included.
std::vector<double> randomDoubles(std::size_t count)
{
    std::mt19937_64 bits(20140305);
    std::vector<double> values;
    while (values.size() < count) {
        const double value = std::bit_cast<double>(bits());
        if (std::isfinite(value))
            values.push_back(value);
    }
    return values;
}

TEST(ShortestTextRoundTrip, RandomDoublesReadBackBitForBit)
{
    std::vector<std::string> notReadBack;
    for (double value : randomDoubles(200000)) {
        const std::string text = formatShortest(value);
        const std::optional<double> back = parseReal(text);
        if (!back || bitsOf(*back) != bitsOf(value))
            notReadBack.push_back(text);
    }
    EXPECT_EQ(notReadBack, std::vector<std::string>{});
}

// Python's repr(float) follows the same rule (shortest digits, positional from
// 1e-4 up to 1e16): an independent second opinion on the digits chosen.
TEST(ShortestTextRoundTrip, MatchesPythonRepr)
{
    const std::vector<double> values = randomDoubles(2000);
    std::ostringstream input;
    for (double value : values)
        input << bitsOf(value) << '\n';

    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c", "import struct, sys\n"
                        "for line in sys.stdin:\n"
                        "    print(repr(struct.unpack('<d', struct.pack('<Q', int(line)))[0]))\n"});
    ASSERT_TRUE(python.waitForStarted()) << python.errorString().toStdString();
    python.write(QByteArray::fromStdString(input.str()));
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000)) << python.errorString().toStdString();
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

    const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(std::size_t(lines.size()), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(formatShortest(values[i]), lines[qsizetype(i)].toStdString());
}

} // namespace
} // namespace kep
