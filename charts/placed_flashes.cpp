// SPDX-License-Identifier: GPL-3.0-or-later
#include "placed_flashes.h"

#include "chart_interface/flash_map_places.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kep {

MapPoint mapPoint(double distance, double direction)
{
    const double km = kmOfHundredths(distance);
    const double radians = bearingOf(direction).value_or(0) * std::numbers::pi / 180;
    return {km * std::sin(radians), km * std::cos(radians)};
}

MapFlashes::MapFlashes(const ArchiveSeries& series, double rangeKm)
{
    const auto distances = flashSlots(series);
    const auto directions = directionSlots(series);
    const auto forEachPlaced = [&](auto take) {
        for (std::size_t i = 0; i < series.size(); ++i) {
            for (std::size_t slot = 0; slot < 4; ++slot) {
                const double distance = (*distances[slot])[i];
                if (distance != 0 && mapPlaceOf(distance, (*directions[slot])[i], rangeKm) == MapPlace::Placed)
                    take(i, slot);
            }
        }
    };
    // Counted first: columns grown flash by flash would be copied, and their
    // memory touched afresh, at every doubling.
    std::size_t count = 0;
    forEachPlaced([&](std::size_t, std::size_t) { ++count; });
    flashes_.reserve(count);
    points_.reserve(count);
    forEachPlaced([&](std::size_t i, std::size_t slot) {
        flashes_.push_back(std::uint32_t(i * 4 + slot));
        points_.push_back(mapPoint((*distances[slot])[i], (*directions[slot])[i]));
    });
}

std::size_t MapFlashes::firstFrom(std::size_t reading) const
{
    return std::size_t(std::lower_bound(flashes_.begin(), flashes_.end(), std::uint32_t(reading * 4)) -
                       flashes_.begin());
}

PlacedFlashes::PlacedFlashes(const ArchiveSeries& series, const MapFlashes& flashes, Instant from, Instant to,
                             const ReadingSpans& candidates)
    : flashes_(flashes)
{
    const TimeSteps steps(from, to);
    const auto forEachPlaced = [&](auto take) {
        for (const ReadingSpan& span : candidates) {
            for (std::size_t k = flashes.firstFrom(span.first); k < flashes.size() && flashes.readingOf(k) < span.end;
                 ++k) {
                const Instant t = series.datelist[flashes.readingOf(k)];
                if (t >= from && t <= to)
                    take(steps.stepOf(t), std::uint32_t(k));
            }
        }
    };
    // A counting sort: the size of each step first, then each flash into its step.
    std::array<std::uint32_t, timeColourCount + 1> next{};
    forEachPlaced([&](int step, std::uint32_t) { ++next[std::size_t(step) + 1]; });
    for (std::size_t k = 1; k < next.size(); ++k)
        next[k] += next[k - 1];
    starts_ = next;
    order_.assign(next.back(), 0);
    forEachPlaced([&](int step, std::uint32_t flash) { order_[next[std::size_t(step)]++] = flash; });
}

} // namespace kep
