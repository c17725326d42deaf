// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/safety_log.h"

#include "rule_checks.h"

#include "archive/failure.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kep {

void checkWindow(Instant t_start, Instant t_end, int gapMinutes)
{
    if (gapMinutes < minGapMinutes || gapMinutes > maxGapMinutes || t_end < t_start)
        throw Failure("the safety log needs a gap of 1 to 1440 minutes and a window that does not end before its "
                      "start");
}

void checkRule(Instant t_start, Instant t_end, const SafetyRule& rule)
{
    checkWindow(t_start, t_end, rule.gapMinutes);
    if (!(rule.radiusKm > 0) || !std::isfinite(rule.radiusKm) || rule.waitMinutes < minWaitMinutes
        || rule.waitMinutes > maxWaitMinutes)
        throw Failure("the stop episodes need a stop radius above 0 km and a wait of 1 to 1440 minutes");
}

Instant readingStart(Instant t_start, const SafetyRule& rule)
{
    return Instant{t_start.seconds - std::int64_t(rule.waitMinutes) * 60};
}

std::optional<std::int64_t> StopEpisode::durationSeconds() const
{
    if (!allClear)
        return std::nullopt;
    return allClear->seconds - start.seconds;
}

bool stopRunsAt(const std::vector<StopEpisode>& episodes, Instant t)
{
    const auto after = std::upper_bound(episodes.begin(), episodes.end(), t,
                                        [](Instant at, const StopEpisode& e) { return at < e.start; });
    if (after == episodes.begin())
        return false;
    const StopEpisode& last = *std::prev(after);
    return !last.allClear || t < *last.allClear;
}

SafetyLog safetyLog(const ArchiveSeries& readings, Instant t_start, Instant t_end, const SafetyRule& rule)
{
    return {stopEpisodes(readings, t_start, t_end, rule), warningPeriods(readings, t_start, t_end, rule.gapMinutes)};
}

} // namespace kep
