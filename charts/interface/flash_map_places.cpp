// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_interface/flash_map_places.h"

#include "archive/reference_distances.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kep {

namespace {

// Beyond the largest reference distance the automatic range grows in steps of this many km.
constexpr double farRangeStep = 10;

// Calls `visit(distance, direction)` for every slot holding a flash of
// every reading of `candidates` logged from `from` to `to`.
template <typename Visit>
void forEachFlash(const ArchiveSeries& series, const ReadingSpans& candidates, Instant from, Instant to, Visit visit)
{
    // The columns' numbers themselves: through the vectors, every reading
    // would look up where each column's numbers are again.
    const auto distanceColumns = flashSlots(series);
    const auto directionColumns = directionSlots(series);
    std::array<const double*, 4> distances;
    std::array<const double*, 4> directions;
    for (std::size_t slot = 0; slot < 4; ++slot) {
        distances[slot] = distanceColumns[slot]->data();
        directions[slot] = directionColumns[slot]->data();
    }
    const Instant* const times = series.datelist.data();
    for (const ReadingSpan& span : candidates) {
        for (std::size_t i = span.first; i < span.end; ++i) {
            if (times[i] < from || times[i] > to)
                continue;
            for (std::size_t slot = 0; slot < 4; ++slot) {
                if (distances[slot][i] != 0)
                    visit(distances[slot][i], directions[slot][i]);
            }
        }
    }
}

// Every reading of a series lies within these.
constexpr Instant earliest{std::numeric_limits<std::int64_t>::min()};
constexpr Instant latest{std::numeric_limits<std::int64_t>::max()};

} // namespace

MapPlace mapPlaceOf(double distance, double direction, double rangeKm)
{
    if (distance == 0)
        return MapPlace::NoFlash;
    if (!std::isfinite(direction))
        return MapPlace::WithoutDirection;
    const double km = kmOfHundredths(distance);
    return km >= 0 && km <= rangeKm ? MapPlace::Placed : MapPlace::OutsideRange;
}

double automaticMapRange(double farthestKm)
{
    const auto reference = std::find_if(referenceDistancesKm.begin(), referenceDistancesKm.end(),
                                        [farthestKm](double km) { return km >= farthestKm; });
    if (reference != referenceDistancesKm.end())
        return *reference;
    return std::ceil(farthestKm / farRangeStep) * farRangeStep;
}

double flashMapRange(const ArchiveSeries& series, std::optional<double> fixedRangeKm)
{
    if (fixedRangeKm)
        return *fixedRangeKm;
    double farthest = 0;
    forEachFlash(series, {{0, series.size()}}, earliest, latest, [&farthest](double distance, double direction) {
        if (distance > 0 && std::isfinite(direction))
            farthest = std::max(farthest, kmOfHundredths(distance));
    });
    return automaticMapRange(farthest);
}

FlashMapCounts countFlashMap(const ArchiveSeries& series, double rangeKm, Instant from, Instant to,
                             const ReadingSpans& candidates)
{
    FlashMapCounts counts;
    forEachFlash(series, candidates, from, to, [&](double distance, double direction) {
        switch (mapPlaceOf(distance, direction, rangeKm)) {
        case MapPlace::NoFlash: return;
        case MapPlace::Placed: ++counts.plotted; break;
        case MapPlace::WithoutDirection: ++counts.withoutDirection; break;
        case MapPlace::OutsideRange: ++counts.outsideRange; break;
        }
        ++counts.flashes;
    });
    return counts;
}

FlashMapCounts countFlashMap(const ArchiveSeries& series, std::optional<double> fixedRangeKm)
{
    return countFlashMap(series, flashMapRange(series, fixedRangeKm), earliest, latest, {{0, series.size()}});
}

} // namespace kep
