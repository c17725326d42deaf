// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/storm_report.h"

#include "time_order.h"

#include "archive/failure.h"

#include <algorithm>
#include <map>

namespace kep {

namespace {

std::int64_t dayOf(std::int64_t seconds)
{
    // Floor division: instants before 1970 are negative.
    return seconds / secondsPerDay - (seconds % secondsPerDay < 0 ? 1 : 0);
}

Instant midnightOf(std::int64_t day)
{
    return Instant{day * secondsPerDay};
}

// The rows of the days that get anything, created as zero rows when first touched.
class DayTable {
public:
    StormDay& at(std::int64_t day)
    {
        if (last_ == rows_.end() || last_->first != day) {
            last_ = rows_.try_emplace(day).first;
            last_->second.midnight = midnightOf(day);
        }
        return last_->second;
    }

    std::vector<StormDay> rows() const
    {
        std::vector<StormDay> rows;
        rows.reserve(rows_.size());
        for (const auto& [day, row] : rows_)
            rows.push_back(row);
        return rows;
    }

private:
    std::map<std::int64_t, StormDay> rows_;
    std::map<std::int64_t, StormDay>::iterator last_ = rows_.end();
};

// Calls add(day, n) for each day on which n of the `count` instants `first`,
// `first` + `step`, ... fall; `step` is at least 1 unless `count` is 1.
template <typename Add>
void perDay(std::int64_t first, std::int64_t step, std::int64_t count, Add add)
{
    for (std::int64_t k = 0; k < count;) {
        const std::int64_t day = dayOf(first + k * step);
        const std::int64_t nextMidnight = (day + 1) * secondsPerDay;
        const std::int64_t last = step == 0 ? count - 1 : std::min(count - 1, (nextMidnight - 1 - first) / step);
        add(day, last - k + 1);
        k = last + 1;
    }
}

// Calls add(day, seconds) for each day's part of the seconds from `from` to `to`.
template <typename Add>
void perDaySeconds(std::int64_t from, std::int64_t to, Add add)
{
    while (from < to) {
        const std::int64_t day = dayOf(from);
        const std::int64_t end = std::min(to, (day + 1) * secondsPerDay);
        add(day, end - from);
        from = end;
    }
}

// Cuts the window's timeline at each reading, taken in time order, into
// intervals, gaps and what each reading holds.
class Timeline {
public:
    Timeline(DayTable& days, Instant t_start, std::int64_t gapSeconds)
        : days_(days), gapSeconds_(gapSeconds), lastTime_(t_start.seconds)
    {
    }

    void add(const TimeRun& run)
    {
        interval(lastTime_, run.first, lastLevel_);
        const std::int64_t lastTime = run.first + (run.count - 1) * run.step;
        if (run.count > 1) {
            if (run.step > gapSeconds_) {
                // Every interval inside the run is a gap of one step, starting at one of its readings.
                perDay(run.first, run.step, run.count - 1, [&](std::int64_t day, std::int64_t n) {
                    StormDay& row = days_.at(day);
                    row.gaps += n;
                    row.longest_gap_s = std::max(row.longest_gap_s, run.step);
                });
            } else {
                hold(run.first, lastTime, run.level);
            }
        }
        lastTime_ = lastTime;
        lastLevel_ = run.level;
    }

    void finish(Instant t_end) { interval(lastTime_, t_end.seconds, lastLevel_); }

private:
    // `holder`: the level of the reading at `from`; nothing for the window's start.
    void interval(std::int64_t from, std::int64_t to, std::optional<std::uint8_t> holder)
    {
        if (to - from > gapSeconds_) {
            StormDay& row = days_.at(dayOf(from));
            ++row.gaps;
            row.longest_gap_s = std::max(row.longest_gap_s, to - from);
        } else if (holder) {
            hold(from, to, *holder);
        }
    }

    void hold(std::int64_t from, std::int64_t to, std::uint8_t level)
    {
        perDaySeconds(from, to, [&](std::int64_t day, std::int64_t seconds) {
            StormDay& row = days_.at(day);
            row.covered_s += seconds;
            if (level >= 1 && level <= 3)
                row.level_s[level - 1] += seconds;
        });
    }

    DayTable& days_;
    std::int64_t gapSeconds_;
    std::int64_t lastTime_;
    std::optional<std::uint8_t> lastLevel_;
};

// The ring of a flash `km` away; nothing for a negative distance, which no ring holds.
std::optional<std::size_t> ringOf(double km)
{
    if (!(km > 0))
        return std::nullopt;
    const auto edge = std::lower_bound(referenceDistancesKm.begin(), referenceDistancesKm.end(), km);
    return std::size_t(edge - referenceDistancesKm.begin());
}

// Whether `candidate` is closer than `best`, or as close and earlier; of one
// time, the one taken first (earlier in reading order, or the lower slot) stays.
bool closer(const ClosestFlash& candidate, const std::optional<ClosestFlash>& best)
{
    return !best || candidate.km < best->km || (candidate.km == best->km && candidate.time < best->time);
}

void countFlashesPerDay(const ArchiveSeries& series, DayTable& days)
{
    const auto distances = flashSlots(series);
    const std::array<const std::vector<double>*, 4> directions{&series.direction, &series.direction2, &series.direction3,
                                                               &series.direction4};
    for (std::size_t i = 0; i < series.size(); ++i) {
        for (std::size_t slot = 0; slot < distances.size(); ++slot) {
            const double raw = (*distances[slot])[i];
            if (raw == 0)
                continue;
            const ClosestFlash flash{kmOfHundredths(raw), series.datelist[i], (*directions[slot])[i]};
            StormDay& row = days.at(dayOf(flash.time.seconds));
            ++row.flashes;
            if (const auto ring = ringOf(flash.km))
                ++row.rings[*ring];
            if (closer(flash, row.closest))
                row.closest = flash;
        }
    }
}

StormDay totalOf(const std::vector<StormDay>& days, Instant t_start)
{
    StormDay total;
    total.midnight = midnightOf(dayOf(t_start.seconds));
    for (const StormDay& day : days) {
        total.readings += day.readings;
        total.covered_s += day.covered_s;
        total.gaps += day.gaps;
        total.longest_gap_s = std::max(total.longest_gap_s, day.longest_gap_s);
        for (std::size_t level = 0; level < total.level_s.size(); ++level)
            total.level_s[level] += day.level_s[level];
        total.flashes += day.flashes;
        for (std::size_t ring = 0; ring < total.rings.size(); ++ring)
            total.rings[ring] += day.rings[ring];
        // Days ascend, so of equal distances the earlier day's stays.
        if (day.closest && closer(*day.closest, total.closest))
            total.closest = day.closest;
    }
    return total;
}

void checkSeries(const ArchiveSeries& series)
{
    std::int64_t inRuns = 0;
    for (const LevelRun& run : series.levelRuns)
        inRuns += run.count;
    bool directions = true;
    for (const auto* column : {&series.direction, &series.direction2, &series.direction3, &series.direction4})
        directions = directions && column->size() == series.size();
    // The distances are checked where they are read (flashSlots).
    if (inRuns != series.readingCount || !directions)
        throw Failure("the storm report needs readings read with both column sets");
}

} // namespace

StormReport::StormReport(Instant t_start, Instant t_end, std::vector<StormDay> activeDays, StormDay total)
    : firstMidnight_(midnightOf(dayOf(t_start.seconds))),
      dayCount_(dayOf(t_end.seconds) - dayOf(t_start.seconds) + 1),
      activeDays_(std::move(activeDays)),
      total_(std::move(total))
{
}

StormDay StormReport::day(std::int64_t index) const
{
    const Instant midnight{firstMidnight_.seconds + index * secondsPerDay};
    const auto found = std::lower_bound(activeDays_.begin(), activeDays_.end(), midnight,
                                        [](const StormDay& day, Instant t) { return day.midnight < t; });
    if (found != activeDays_.end() && found->midnight == midnight)
        return *found;
    StormDay quiet;
    quiet.midnight = midnight;
    return quiet;
}

StormReport countStorm(const ArchiveSeries& series, Instant t_start, Instant t_end, int gapMinutes)
{
    checkSeries(series);
    if (gapMinutes < minGapMinutes || gapMinutes > maxGapMinutes || t_end < t_start)
        throw Failure("a storm report needs a gap of 1 to 1440 minutes and a window that does not "
                                    "end before its start");
    DayTable days;
    // Readings per day, duplicates included; the timeline below keeps one per second.
    for (const LevelRun& run : series.levelRuns)
        perDay(run.first.seconds, run.step, run.count,
               [&](std::int64_t day, std::int64_t n) { days.at(day).readings += n; });

    Timeline timeline(days, t_start, std::int64_t(gapMinutes) * 60);
    forEachInTimeOrder(series.levelRuns, [&](const TimeRun& run) { timeline.add(run); });
    timeline.finish(t_end);

    countFlashesPerDay(series, days);
    std::vector<StormDay> active = days.rows();
    StormDay total = totalOf(active, t_start);
    return StormReport(t_start, t_end, std::move(active), std::move(total));
}

} // namespace kep
