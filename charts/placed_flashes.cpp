// SPDX-License-Identifier: GPL-3.0-or-later
#include "placed_flashes.h"

#include "archive/flash_map_places.h"

#include <cmath>
#include <numbers>

namespace kep {

PlacedFlashes::PlacedFlashes(const ArchiveSeries& series, double rangeKm, Instant from, Instant to,
                             const ReadingSpans& candidates)
{
    const auto distances = flashSlots(series);
    const auto directions = directionSlots(series);
    const TimeSteps steps(from, to);
    const auto forEachPlaced = [&](auto take) {
        for (const ReadingSpan& span : candidates) {
            for (std::size_t i = span.first; i < span.end; ++i) {
                if (series.datelist[i] < from || series.datelist[i] > to)
                    continue;
                for (std::size_t slot = 0; slot < 4; ++slot) {
                    if (mapPlaceOf((*distances[slot])[i], (*directions[slot])[i], rangeKm) == MapPlace::Placed)
                        take(steps.stepOf(series.datelist[i]), std::uint32_t(i * 4 + slot));
                }
            }
        }
    };
    // A counting sort: the size of each step first, then each flash into its step.
    std::array<std::uint32_t, timeColourCount + 1> next{};
    forEachPlaced([&](int step, std::uint32_t) { ++next[std::size_t(step) + 1]; });
    for (std::size_t k = 1; k < next.size(); ++k)
        next[k] += next[k - 1];
    starts_ = next;
    flashes_.assign(next.back(), 0);
    forEachPlaced([&](int step, std::uint32_t flash) { flashes_[next[std::size_t(step)]++] = flash; });
}

MapPoint mapPoint(double distance, double direction)
{
    const double km = kmOfHundredths(distance);
    const double radians = bearingOf(direction).value_or(0) * std::numbers::pi / 180;
    return {km * std::sin(radians), km * std::cos(radians)};
}

} // namespace kep
