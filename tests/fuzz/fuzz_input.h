// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Takes typed values off the front of a fuzz input; once the bytes run out,
// every value reads as zero, so each input means something.

#include "archive/instant.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kep::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

    std::uint8_t byte()
    {
        if (rest_.empty())
            return 0;
        const auto value = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return value;
    }

    // Little-endian, `Bytes` bytes wide.
    template <std::size_t Bytes>
    std::uint64_t unsignedNumber()
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < Bytes; ++i)
            value |= std::uint64_t(byte()) << (8 * i);
        return value;
    }

    // An instant from seven bytes of calendar fields (year in two of them);
    // nothing when they form no valid date and time, as the actions check
    // before they look at any archive file.
    std::optional<Instant> instant()
    {
        CalendarTime t;
        t.year = int(unsignedNumber<2>() % 10000);
        t.month = byte();
        t.day = byte();
        t.hour = byte();
        t.minute = byte();
        t.second = byte();
        return instantOf(t);
    }

    // Everything not taken yet.
    std::string_view rest() const { return rest_; }

private:
    std::string_view rest_;
};

} // namespace kep::fuzz
