// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flashes of a window's readings, slot by slot, and the check that the
// readings were read with both column sets.

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace kep {

struct Flash {
    double km = 0;         // hundredths / 100; may be negative, as logged
    Instant time;          // of its reading
    double direction = 0;  // whole, as the reader makes it

    bool operator==(const Flash&) const = default;
};

// The four flash slots of a series read with both column sets. A flash is a
// non-zero distance in a slot.
// Throws Failure, naming `user` ("the storm report"), unless `series` holds
// every flash column and level runs for all its readings.
void requireBothColumnSets(const ArchiveSeries& series, const char* user);

class FlashSlots {
public:
    // requireBothColumnSets(series, user) first.
    FlashSlots(const ArchiveSeries& series, const char* user);

    // The flash in `slot` (0-3) of the `reading`th kept reading; nothing when that slot is 0.
    std::optional<Flash> at(std::size_t reading, std::size_t slot) const
    {
        const double hundredths = (*distance_[slot])[reading];
        if (hundredths == 0)
            return std::nullopt;
        return Flash{kmOfHundredths(hundredths), series_.datelist[reading], (*direction_[slot])[reading]};
    }

    static constexpr std::size_t count = 4;

private:
    const ArchiveSeries& series_;
    std::array<const std::vector<double>*, count> distance_;
    std::array<const std::vector<double>*, count> direction_;
};

} // namespace kep
