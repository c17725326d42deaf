// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flashes the flash map places, in the order it draws them: by colour
// step, earliest first, and within a step in reading order, then slot order.

#include "time_colours.h"

#include "archive/archive_series.h"
#include "archive/instant.h"
#include "archive/time_spans.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kep {

class PlacedFlashes {
public:
    // The flashes of `series` logged from `from` to `to` that a map reaching
    // `rangeKm` places; they lie among the readings of `candidates` (TimeSpans::around).
    PlacedFlashes(const ArchiveSeries& series, double rangeKm, Instant from, Instant to,
                  const ReadingSpans& candidates);

    // Calls `visit(reading, slot index, flash)` for each flash of colour step `step`, in drawing order.
    template <typename Visit>
    void forEachOfStep(int step, Visit visit) const
    {
        for (std::uint32_t k = starts_[std::size_t(step)]; k < starts_[std::size_t(step) + 1]; ++k)
            visit(std::size_t(flashes_[k] / 4), std::size_t(flashes_[k] % 4));
    }

private:
    // Reading index * 4 + slot index: a series in memory holds far fewer than 2^30 readings.
    std::vector<std::uint32_t> flashes_;
    // Step k holds flashes_[starts_[k]] to flashes_[starts_[k + 1] - 1].
    std::array<std::uint32_t, timeColourCount + 1> starts_{};
};

// Where a flash lies on the map, in km from the site.
struct MapPoint {
    double x;  // east
    double y;  // north
};

// A placed flash of `distance` (hundredths of a km) and `direction` (degrees, finite).
MapPoint mapPoint(double distance, double direction);

} // namespace kep
