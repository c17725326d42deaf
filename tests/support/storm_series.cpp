// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/storm_series.h"

#include <array>

namespace kep::test {

ArchiveSeries stormSeries(bench::StormModel& model, Instant from, Instant to, int cadence)
{
    ArchiveSeries series;
    const std::array distances{&series.distance, &series.distance2, &series.distance3, &series.distance4};
    const std::array directions{&series.direction, &series.direction2, &series.direction3, &series.direction4};
    for (std::int64_t t = from.seconds; t < to.seconds; t += cadence) {
        const bench::Reading r = model.next(t);
        ++series.readingCount;
        const auto level = static_cast<std::uint8_t>(r.warningLevel);
        appendLevelRun(series.levelRuns, {Instant{t}, 1, 0, level});
        if (r.flashes[0].distance == 0)
            continue;
        series.datelist.push_back(Instant{t});
        for (std::size_t slot = 0; slot < 4; ++slot) {
            distances[slot]->push_back(r.flashes[slot].distance);
            directions[slot]->push_back(r.flashes[slot].direction);
        }
    }
    return series;
}

} // namespace kep::test
