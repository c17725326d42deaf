// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline/flashes.h"

#include "archive/failure.h"

#include <string>

namespace kep {

void requireBothColumnSets(const ArchiveSeries& series, const char* user)
{
    std::int64_t inRuns = 0;
    for (const LevelRun& run : series.levelRuns)
        inRuns += run.count;
    bool columns = true;
    for (const auto* column : {&series.distance, &series.distance2, &series.distance3, &series.distance4,
                               &series.direction, &series.direction2, &series.direction3, &series.direction4})
        columns = columns && column->size() == series.size();
    if (inRuns != series.readingCount || !columns)
        throw Failure(std::string(user) + " needs readings read with both column sets");
}

FlashSlots::FlashSlots(const ArchiveSeries& series, const char* user)
    : series_(series),
      distance_{&series.distance, &series.distance2, &series.distance3, &series.distance4},
      direction_{&series.direction, &series.direction2, &series.direction3, &series.direction4}
{
    requireBothColumnSets(series, user);
}

} // namespace kep
