// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/storm_report.h"

#include "timeline/time_order.h"

#include "archive/failure.h"

#include <algorithm>
#include <map>

namespace kep {

namespace {

std::int64_t dayOf(std::int64_t seconds)
{
    return dayNumberOf(Instant{seconds});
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

    std::map<std::int64_t, StormDay>& rows() { return rows_; }

private:
    std::map<std::int64_t, StormDay> rows_;
    std::map<std::int64_t, StormDay>::iterator last_ = rows_.end();
};

// Calls add(day, n) for each day on which n of the run's readings fall.
template <typename Add>
void perDay(const TimeRun& run, Add add)
{
    for (std::int64_t k = 0; k < run.count;) {
        const std::int64_t day = dayOf(run.first + k * run.step);
        const std::int64_t nextMidnight = (day + 1) * secondsPerDay;
        const std::int64_t last =
            run.step == 0 ? run.count - 1 : std::min(run.count - 1, (nextMidnight - 1 - run.first) / run.step);
        add(day, last - k + 1);
        k = last + 1;
    }
}

// The window [t_start, t_end) cut at midnight into the stretches of its
// days, each cut into intervals on its own.
class DayStretches : public IntervalSink {
public:
    DayStretches(DayTable& days, Instant t_start, Instant t_end, int gapMinutes)
        : days_(days), t_start_(t_start.seconds), t_end_(t_end.seconds), gapMinutes_(gapMinutes),
          firstDay_(dayOf(t_start_)), lastDay_(dayOf(t_end_ - 1))
    {
    }

    // Runs in strictly increasing time inside the window.
    void add(TimeRun run)
    {
        while (run.count > 0) {
            const std::int64_t day = dayOf(run.first);
            enter(day);
            const std::int64_t nextMidnight = (day + 1) * secondsPerDay;
            const std::int64_t today =
                run.step == 0 ? 1 : std::min(run.count, (nextMidnight - 1 - run.first) / run.step + 1);
            intervals_->add({run.first, today > 1 ? run.step : 0, today, run.level});
            run.first += today * run.step;
            run.count -= today;
        }
    }

    // Ends the last stretch with readings; the window's first and last days get a row either way.
    void finish()
    {
        enter(lastDay_);
        leave();
    }

    void held(std::int64_t from, std::int64_t to, std::uint8_t level) override
    {
        StormDay& row = days_.at(day_);
        row.covered_s += to - from;
        if (level >= 1 && level <= 3)
            row.level_s[level - 1] += to - from;
    }

    void gaps(std::int64_t, std::int64_t length, std::int64_t count) override
    {
        StormDay& row = days_.at(day_);
        row.gaps += count;
        row.longest_gap_s = std::max(row.longest_gap_s, length);
    }

private:
    std::int64_t stretchStart(std::int64_t day) const { return std::max(t_start_, day * secondsPerDay); }
    std::int64_t stretchEnd(std::int64_t day) const { return std::min(t_end_, (day + 1) * secondsPerDay); }

    void enter(std::int64_t day)
    {
        if (intervals_ && day == day_)
            return;
        if (!intervals_ && day != firstDay_)
            start(firstDay_);
        leave();
        start(day);
    }

    void start(std::int64_t day)
    {
        day_ = day;
        days_.at(day);
        intervals_.emplace(*this, Instant{stretchStart(day)}, gapMinutes_);
    }

    void leave()
    {
        if (intervals_)
            intervals_->finish(Instant{stretchEnd(day_)});
        intervals_.reset();
    }

    DayTable& days_;
    std::int64_t t_start_;
    std::int64_t t_end_;
    int gapMinutes_;
    std::int64_t firstDay_;
    std::int64_t lastDay_;
    std::int64_t day_ = 0;
    std::optional<Intervals> intervals_;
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
bool closer(const Flash& candidate, const std::optional<Flash>& best)
{
    return !best || candidate.km < best->km || (candidate.km == best->km && candidate.time < best->time);
}

void countFlashesPerDay(const FlashSlots& flashes, const ArchiveSeries& series, Instant t_start, Instant t_end,
                        DayTable& days)
{
    for (std::size_t i = 0; i < series.size(); ++i) {
        if (series.datelist[i] < t_start || series.datelist[i] >= t_end)
            continue;
        for (std::size_t slot = 0; slot < FlashSlots::count; ++slot) {
            const auto flash = flashes.at(i, slot);
            if (!flash)
                continue;
            StormDay& row = days.at(dayOf(flash->time.seconds));
            ++row.flashes;
            if (const auto ring = ringOf(flash->km))
                ++row.rings[*ring];
            if (closer(*flash, row.closest))
                row.closest = flash;
        }
    }
}

std::vector<StormReport::Stop> countStops(const ArchiveSeries& series, Instant t_start, Instant t_end,
                                          const SafetyRule& rule, DayTable& days)
{
    std::vector<StormReport::Stop> stops;
    for (const StopEpisode& episode : stopEpisodes(series, t_start, t_end, rule)) {
        const Instant from = std::max(episode.start, t_start);
        ++days.at(dayOf(from.seconds)).episodes;
        stops.push_back({from.seconds, std::min(episode.allClear.value_or(t_end), t_end).seconds});
    }
    return stops;
}

void addUp(StormDay& total, const StormDay& day, std::int64_t times)
{
    total.readings += times * day.readings;
    total.covered_s += times * day.covered_s;
    total.uncovered_s += times * day.uncovered_s;
    total.gaps += times * day.gaps;
    total.longest_gap_s = std::max(total.longest_gap_s, day.longest_gap_s);
    for (std::size_t level = 0; level < total.level_s.size(); ++level)
        total.level_s[level] += times * day.level_s[level];
    total.stop_s += times * day.stop_s;
    total.episodes += times * day.episodes;
    total.flashes += times * day.flashes;
    for (std::size_t ring = 0; ring < total.rings.size(); ++ring)
        total.rings[ring] += times * day.rings[ring];
    // Days ascend, so of equal distances the earlier day's stays.
    if (day.closest && closer(*day.closest, total.closest))
        total.closest = day.closest;
}

std::int64_t stopSecondsIn(const std::vector<StormReport::Stop>& stops, std::int64_t from, std::int64_t to)
{
    std::int64_t seconds = 0;
    auto stop = std::upper_bound(stops.begin(), stops.end(), from,
                                 [](std::int64_t t, const StormReport::Stop& s) { return t < s.to; });
    for (; stop != stops.end() && stop->from < to; ++stop)
        seconds += std::min(to, stop->to) - std::max(from, stop->from);
    return seconds;
}

} // namespace

StormReport::StormReport(Instant firstMidnight, std::int64_t dayCount, std::vector<StormDay> activeDays,
                         StormDay quietDay, std::vector<Stop> stops, StormDay total)
    : firstMidnight_(firstMidnight),
      dayCount_(dayCount),
      activeDays_(std::move(activeDays)),
      quietDay_(std::move(quietDay)),
      stops_(std::move(stops)),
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
    StormDay quiet = quietDay_;
    quiet.midnight = midnight;
    quiet.stop_s = stopSecondsIn(stops_, midnight.seconds, midnight.seconds + secondsPerDay);
    return quiet;
}

StormReport countStorm(const ArchiveSeries& series, Instant t_start, Instant t_end, const SafetyRule& rule)
{
    const FlashSlots flashes(series, "the storm report");
    if (rule.gapMinutes < minGapMinutes || rule.gapMinutes > maxGapMinutes || t_end < t_start)
        throw Failure("a storm report needs a gap of 1 to 1440 minutes and a window that does not "
                      "end before its start");
    const std::int64_t firstDay = dayOf(t_start.seconds);
    const std::int64_t dayCount = t_end > t_start ? dayOf(t_end.seconds - 1) - firstDay + 1 : 0;

    DayTable days;
    std::vector<StormReport::Stop> stops = countStops(series, t_start, t_end, rule, days);
    if (dayCount > 0) {
        // Readings per day, duplicates included; the stretches below keep one per second.
        for (const LevelRun& run : series.levelRuns)
            if (const auto inside = clipped({run.first.seconds, run.step, run.count, run.level}, t_start, t_end))
                perDay(*inside, [&](std::int64_t day, std::int64_t n) { days.at(day).readings += n; });

        DayStretches stretches(days, t_start, t_end, rule.gapMinutes);
        for (const TimeRun& run : inTimeOrder(series.levelRuns, t_start, t_end))
            stretches.add(run);
        stretches.finish();

        countFlashesPerDay(flashes, series, t_start, t_end, days);
    }

    std::vector<StormDay> active;
    StormDay total;
    total.midnight = midnightOf(firstDay);
    for (auto& [day, row] : days.rows()) {
        const std::int64_t from = std::max(t_start.seconds, day * secondsPerDay);
        const std::int64_t to = std::min(t_end.seconds, (day + 1) * secondsPerDay);
        row.uncovered_s = to - from - row.covered_s;
        row.stop_s = stopSecondsIn(stops, from, to);
        addUp(total, row, 1);
        active.push_back(row);
    }
    StormDay quiet;
    quiet.uncovered_s = secondsPerDay;
    if (secondsPerDay > std::int64_t(rule.gapMinutes) * 60) {
        quiet.gaps = 1;
        quiet.longest_gap_s = secondsPerDay;
    }
    if (const std::int64_t quietDays = dayCount - std::int64_t(active.size()); quietDays > 0)
        addUp(total, quiet, quietDays);
    // The quiet days' stops too.
    total.stop_s = stopSecondsIn(stops, t_start.seconds, t_end.seconds);
    return StormReport(midnightOf(firstDay), dayCount, std::move(active), std::move(quiet), std::move(stops),
                       std::move(total));
}

} // namespace kep
