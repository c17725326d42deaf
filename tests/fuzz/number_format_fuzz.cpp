// SPDX-License-Identifier: GPL-3.0-or-later
// The detail file's number format: formatShortest then parseReal gives back
// the same double, bit for bit, for every finite double, in the layout the
// file promises; and no text makes parseReal or parseInteger misbehave.
//
// Input: the first eight bytes are a double; the whole input is also a text.

#include "archive/text_numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

namespace {

void require(bool condition, const char* what, std::string_view text)
{
    if (!condition) {
        std::cerr << "broken promise: " << what << ": \"" << text << "\"\n";
        std::abort();
    }
}

bool allDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Positional ("2014.0", "-0.0001") for 0 and magnitudes in [1e-4, 1e16),
// otherwise significant digits with a point only between several, then
// e, a sign and at least two digits ("1e+16", "-1.5e-05").
void checkLayout(double value, const std::string& text)
{
    std::string_view body(text);
    if (std::signbit(value))
        body.remove_prefix(1);
    const double magnitude = std::fabs(value);
    if (magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16)) {
        const std::size_t point = body.find('.');
        require(point != std::string_view::npos && allDigits(body.substr(0, point))
                    && allDigits(body.substr(point + 1)),
                "positional digits with a point and a digit after it", text);
        return;
    }
    const std::size_t e = body.find('e');
    require(e != std::string_view::npos, "an exponent", text);
    const std::string_view mantissa = body.substr(0, e);
    const std::string_view exponent = body.substr(e + 1);
    const bool onePointBetweenDigits = mantissa.size() >= 3 && mantissa[1] == '.' && allDigits(mantissa.substr(0, 1))
                                       && allDigits(mantissa.substr(2));
    require(allDigits(mantissa) ? mantissa.size() == 1 : onePointBetweenDigits,
            "one digit, or several with a point after the first", text);
    require((exponent.front() == '+' || exponent.front() == '-') && exponent.size() >= 3
                && allDigits(exponent.substr(1)),
            "a signed exponent of at least two digits", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        if (std::isfinite(value)) {
            const std::string written = kep::formatShortest(value);
            const auto read = kep::parseReal(written);
            require(read && std::memcmp(&*read, &value, sizeof value) == 0, "reads back bit for bit", written);
            checkLayout(value, written);
        }
    }

    // Any text: a number it reads is finite and survives the detail file's format.
    if (const auto value = kep::parseReal(text)) {
        require(std::isfinite(*value), "parseReal gives finite numbers", text);
        const auto again = kep::parseReal(kep::formatShortest(*value));
        require(again && std::memcmp(&*again, &*value, sizeof *value) == 0, "a read number reads back", text);
    }
    // An integer text is a real text of the same value (below 2^53, where doubles hold every integer).
    constexpr std::int64_t exact = std::int64_t{1} << 53;
    if (const auto whole = kep::parseInteger(text); whole && -exact < *whole && *whole < exact) {
        const auto real = kep::parseReal(text);
        require(real && *real == double(*whole), "an integer reads as the same real", text);
    }
    return 0;
}
