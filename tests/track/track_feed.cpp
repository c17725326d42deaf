// SPDX-License-Identifier: GPL-3.0-or-later
#include "track_feed.h"

#include "test_support/storm_series.h"

#include "archive/bearings.h"
#include "archive/time_spans.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace kep::test {

std::vector<Flash> flashesOf(const ArchiveSeries& series)
{
    const FlashSlots flashSlotsOf(series, "the track test");
    std::vector<Flash> flashes;
    const Instant first{std::numeric_limits<std::int64_t>::min()}, last{std::numeric_limits<std::int64_t>::max()};
    for (std::size_t reading : readingsInTimeOrder<std::size_t>(series.datelist, first, last))
        for (std::size_t slot = 0; slot < FlashSlots::count; ++slot)
            if (const auto flash = flashSlotsOf.at(reading, slot))
                flashes.push_back(*flash);
    return flashes;
}

std::vector<Flash> stormFlashes(const std::vector<bench::StormTrack>& storms, Instant from, Instant to,
                                bench::DetectorNoise noise)
{
    bench::StormModel model(3, 1, storms, noise);
    return flashesOf(stormSeries(model, from, to, 1));
}

void trackRounds(StormTracker& tracker, const std::vector<Flash>& flashes, Instant from, Instant to,
                 std::int64_t stepSeconds,
                 const std::function<void(Instant now, const std::vector<CellTrack>& tracks)>& look)
{
    auto next = flashes.begin();
    for (Instant now = from; now < to; now.seconds += stepSeconds) {
        for (; next != flashes.end() && next->time <= now; ++next)
            tracker.add(*next);
        look(now, tracker.update(now));
    }
}

double degreesBetween(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

double bearingOfVector(double east, double north)
{
    return bearingOf(std::atan2(east, north) * 180 / std::numbers::pi).value_or(0);
}

} // namespace kep::test
