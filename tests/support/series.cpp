// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/series.h"

namespace kep::test {

ArchiveSeries seriesOf(const std::vector<LevelRun>& runs, const std::vector<FlashReading>& flashes)
{
    ArchiveSeries s;
    s.levelRuns = runs;
    for (const LevelRun& run : runs)
        s.readingCount += run.count;
    const std::array distances{&s.distance, &s.distance2, &s.distance3, &s.distance4};
    const std::array directions{&s.direction, &s.direction2, &s.direction3, &s.direction4};
    for (const FlashReading& f : flashes) {
        s.datelist.push_back(*instantOf(f.at));
        for (std::size_t slot = 0; slot < 4; ++slot) {
            distances[slot]->push_back(f.distance[slot]);
            directions[slot]->push_back(double(f.direction[slot]));
        }
    }
    return s;
}

} // namespace kep::test
