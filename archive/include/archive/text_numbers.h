// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Locale-free reading and writing of the numbers people type and the detector logs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kep {

// Blanks that may surround a number: space, tab, line feed, vertical tab, form feed, carriage return.
std::string_view trimBlanks(std::string_view text);

// A whole decimal integer: blanks before and after, an optional sign and
// leading zeros are allowed ("08" is 8), nothing else. Values beyond the
// 64-bit range saturate, so an absurd year is still an integer, only an invalid one.
std::optional<std::int64_t> parseInteger(std::string_view text);

// 1 to 15 decimal digits and nothing else (no blank, sign or point), read
// exactly, as a double holds them all; nothing for any other text. Most
// logged values are such ("0", "1234"). Inline, so that callers reading
// every field of a file keep the result in registers.
inline std::optional<std::int64_t> parsePlainWhole(std::string_view text)
{
    if (text.empty() || text.size() > 15)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        const unsigned digit = unsigned(static_cast<unsigned char>(c)) - '0';
        if (digit > 9)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// A decimal real number: blanks before and after, an optional sign, digits
// with an optional point and exponent. "inf", "nan", hexadecimal and a
// comma as decimal separator are refused. A value too large for a double is
// refused too (it would only stand for infinity); one too small reads as zero.
std::optional<double> parseReal(std::string_view text);

// The fewest significant digits that read back as the same double, laid out
// positionally when the value is 0 or its magnitude is in [1e-4, 1e16)
// ("2014.0", "12.5", "0.0001") and in exponent form otherwise ("1e+16", "1.5e-05").
std::string formatShortest(double value);

// A whole number without a decimal point, every digit of it ("90",
// "100000000000000000000"): the directions the reader truncates, as the
// tool's CSV files write them.
std::string formatWhole(double whole);

// One decimal, rounded, locale-free ("18.5", "82.0"): the storm's track's
// distances and speeds, as the files and the present tell them.
std::string formatOneDecimal(double value);

// Appends formatShortest(value) to `out`; whole numbers, most of what is
// logged, without a string of their own.
void appendShortest(std::string& out, double value);

// Truncates toward zero; values beyond the 64-bit range saturate instead of
// being undefined.
std::int64_t truncateToInteger(double value);

// Truncates toward zero to a whole number kept as a double: exact at any
// magnitude (1e20 stays 1e20), and never -0 (-0.5 gives 0).
double truncateToWhole(double value);

// Truncates toward zero, saturating at the 32-bit range.
std::int32_t truncateToInt32(double value);

} // namespace kep
