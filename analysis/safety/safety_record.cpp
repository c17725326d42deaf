// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/safety_record.h"

#include "gap_list.h"
#include "rule_checks.h"

#include "timeline/flashes.h"
#include "timeline/time_order.h"

#include <algorithm>

namespace kep {

std::vector<DataGap> dataGaps(const ArchiveSeries& readings, Instant t_start, Instant t_end, int gapMinutes)
{
    checkWindow(t_start, t_end, gapMinutes);
    requireBothColumnSets(readings, "the safety log");
    GapList list;
    Intervals intervals(list, t_start, gapMinutes);
    for (const TimeRun& run : inTimeOrder(readings.levelRuns, t_start, t_end))
        intervals.add(run);
    intervals.finish(t_end);
    std::vector<DataGap> gaps;
    for (const GapList::Gap& gap : list.all())
        gaps.push_back({Instant{gap.from}, Instant{gap.to}});
    return gaps;
}

Instant recordReadingStart(Instant t_start, const SafetyRule& rule, const TrackRule& track)
{
    return std::min(performanceReadingStart(t_start, rule, track), readingStart(t_start, rule));
}

SafetyRecord safetyRecord(const ArchiveSeries& readings, Instant t_start, Instant t_end, const SafetyRule& rule,
                          const TrackRule& track)
{
    SafetyRecord record{t_start, t_end, rule, track, {}, {}, {}};
    record.log = safetyLog(readings, t_start, t_end, rule);
    record.performance = warningPerformance(readings, t_start, t_end, rule, track, record.log.episodes);
    record.gaps = dataGaps(readings, t_start, t_end, rule.gapMinutes);
    return record;
}

} // namespace kep
