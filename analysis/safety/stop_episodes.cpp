// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/safety_log.h"

#include "gap_list.h"
#include "rule_checks.h"

#include "archive/time_spans.h"
#include "timeline/time_order.h"

#include <algorithm>

namespace kep {

namespace {

GapList gapsBetweenReadings(const std::vector<TimeRun>& runs, int gapMinutes)
{
    GapList gaps;
    if (runs.empty())
        return gaps;
    Intervals intervals(gaps, Instant{runs.front().first}, gapMinutes);
    for (const TimeRun& run : runs)
        intervals.add(run);
    intervals.finish(Instant{runs.back().last()});
    return gaps;
}

// The episodes of close flashes handed in time order; all-clears not yet checked against the readings.
class EpisodeChain {
public:
    explicit EpisodeChain(std::int64_t waitSeconds) : waitSeconds_(waitSeconds) {}

    void add(const Flash& flash)
    {
        if (episodes_.empty() || flash.time >= *episodes_.back().allClear) {
            StopEpisode episode;
            episode.start = flash.time;
            episode.closest = flash;
            episode.firstDirection = flash.direction;
            episodes_.push_back(episode);
        }
        StopEpisode& episode = episodes_.back();
        ++episode.closeFlashes;
        episode.lastCloseFlash = flash.time;
        episode.allClear = Instant{flash.time.seconds + waitSeconds_};
        episode.lastDirection = flash.direction;
        episode.lastKm = flash.km;
        if (flash.km < episode.closest.km)
            episode.closest = flash;
    }

    std::vector<StopEpisode>& episodes() { return episodes_; }

private:
    std::int64_t waitSeconds_;
    std::vector<StopEpisode> episodes_;
};

} // namespace

std::vector<StopEpisode> stopEpisodes(const ArchiveSeries& readings, Instant t_start, Instant t_end,
                                      const SafetyRule& rule)
{
    checkRule(t_start, t_end, rule);
    const FlashSlots flashes(readings, "the safety log");
    const Instant from = readingStart(t_start, rule);

    EpisodeChain chain(std::int64_t(rule.waitMinutes) * 60);
    for (std::size_t reading : readingsInTimeOrder<std::size_t>(readings.datelist, from, t_end)) {
        for (std::size_t slot = 0; slot < FlashSlots::count; ++slot) {
            const auto flash = flashes.at(reading, slot);
            if (flash && flash->km <= rule.radiusKm)
                chain.add(*flash);
        }
    }

    const std::vector<TimeRun> runs = inTimeOrder(readings.levelRuns, from, Instant{t_end.seconds + 1});
    const GapList gaps = gapsBetweenReadings(runs, rule.gapMinutes);
    const Instant lastReading{runs.empty() ? from.seconds : runs.back().last()};
    std::vector<StopEpisode> listed;
    for (StopEpisode& episode : chain.episodes()) {
        const Instant allClear = *episode.allClear;
        if (std::max(episode.start, t_start) >= std::min(allClear, t_end))
            continue;
        episode.verified = !gaps.overlaps(episode.lastCloseFlash.seconds, allClear.seconds);
        if (allClear > t_end || allClear > lastReading)
            episode.allClear.reset();
        listed.push_back(episode);
    }
    return listed;
}

} // namespace kep
