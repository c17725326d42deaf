// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/warning_performance.h"

#include "rule_checks.h"

#include "archive/text_numbers.h"
#include "timeline/time_order.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace kep {

namespace {

// The first listed episode beginning after `t` and no later than `deadline`.
std::optional<std::size_t> episodeWithin(const std::vector<StopEpisode>& episodes, Instant t, Instant deadline)
{
    const auto next = std::upper_bound(episodes.begin(), episodes.end(), t,
                                       [](Instant at, const StopEpisode& e) { return at < e.start; });
    if (next == episodes.end() || next->start > deadline)
        return std::nullopt;
    return std::size_t(next - episodes.begin());
}

ScoredAlarm scored(ApproachAlarm alarm, Instant deadline, Instant t_end, const std::vector<StopEpisode>& episodes)
{
    ScoredAlarm s;
    s.episode = episodeWithin(episodes, alarm.raised, deadline);
    s.settled = s.episode || deadline < t_end;
    if (s.episode)
        s.lead_s = episodes[*s.episode].start.seconds - alarm.raised.seconds;
    s.alarm = std::move(alarm);
    return s;
}

// The readings at one level or more: their runs in time order.
class LevelReadings {
public:
    LevelReadings(const std::vector<TimeRun>& runs, std::uint8_t level)
    {
        for (const TimeRun& run : runs)
            if (run.level >= level)
                runs_.push_back(run);
    }

    // The first of them from `from` up to, not including, `to`.
    std::optional<Instant> first(Instant from, Instant to) const
    {
        const auto run = std::lower_bound(runs_.begin(), runs_.end(), from.seconds,
                                          [](const TimeRun& r, std::int64_t t) { return r.last() < t; });
        if (run == runs_.end())
            return std::nullopt;
        std::int64_t t = run->first;
        // A run reaching `from` that starts before it has a step.
        if (t < from.seconds)
            t += (from.seconds - t + run->step - 1) / run->step * run->step;
        if (t >= to.seconds)
            return std::nullopt;
        return Instant{t};
    }

private:
    std::vector<TimeRun> runs_;
};

// The rises to `level` or more (a reading at it after one below it) from `t_start` up to `t_end`.
std::vector<Instant> risesTo(const std::vector<TimeRun>& runs, std::uint8_t level, Instant t_start, Instant t_end)
{
    std::vector<Instant> rises;
    std::optional<std::uint8_t> before;
    for (const TimeRun& run : runs) {
        if (before && *before < level && run.level >= level && run.first >= t_start.seconds
            && run.first < t_end.seconds)
            rises.push_back(Instant{run.first});
        before = run.level;
    }
    return rises;
}

std::optional<std::int64_t> median(std::vector<std::int64_t> values)
{
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The score of one warning: its stops by their leads, its alarms by what came of them.
WarningScore scoreOf(const std::vector<StopEpisode>& episodes, const std::vector<std::optional<std::int64_t>>& leads,
                     const std::vector<ScoredAlarm>& alarms, Instant t_start)
{
    WarningScore score;
    std::vector<std::int64_t> counted;
    for (std::size_t i = 0; i < episodes.size(); ++i) {
        if (episodes[i].start < t_start)
            continue;
        ++score.stops;
        if (leads[i]) {
            counted.push_back(*leads[i]);
            score.warned += *leads[i] >= warnedLeadSeconds ? 1 : 0;
        }
    }
    for (const ScoredAlarm& alarm : alarms) {
        score.alarms += alarm.settled ? 1 : 0;
        score.falseAlarms += alarm.falseAlarm() ? 1 : 0;
    }
    score.medianLead_s = median(std::move(counted));
    return score;
}

QString ratio(std::optional<double> value)
{
    return value ? QString::number(*value, 'f', 2) : QStringLiteral("-");
}

} // namespace

std::optional<double> WarningScore::probabilityOfDetection() const
{
    return stops > 0 ? std::optional(double(warned) / double(stops)) : std::nullopt;
}

std::optional<double> WarningScore::falseAlarmRatio() const
{
    return alarms > 0 ? std::optional(double(falseAlarms) / double(alarms)) : std::nullopt;
}

Instant performanceReadingStart(Instant t_start, const SafetyRule& rule, const TrackRule& track)
{
    const std::int64_t minutes = std::max<std::int64_t>(track.trackMinutes, leadHourSeconds / 60 + rule.waitMinutes);
    return Instant{t_start.seconds - minutes * 60};
}

WarningPerformance warningPerformance(const ArchiveSeries& readings, Instant t_start, Instant t_end,
                                      const SafetyRule& rule, const TrackRule& track,
                                      const std::vector<StopEpisode>& episodes)
{
    return scoreWarnings(approachAlarms(readings, t_start, t_end, rule, track, episodes), readings, t_start, t_end,
                         rule, episodes);
}

WarningPerformance scoreWarnings(std::vector<ApproachAlarm> alarms, const ArchiveSeries& readings, Instant t_start,
                                 Instant t_end, const SafetyRule& rule, const std::vector<StopEpisode>& episodes)
{
    checkRule(t_start, t_end, rule);
    WarningPerformance performance;
    const std::int64_t grace = std::int64_t(alarmGraceMinutes) * 60;
    for (ApproachAlarm& alarm : alarms) {
        // An alarm is raised only with an ETA; one without counts as due when raised.
        const Instant deadline{alarm.track.eta.value_or(alarm.raised).seconds + grace};
        performance.alarms.push_back(scored(std::move(alarm), deadline, t_end, episodes));
    }

    // Where the hour before each episode may begin: after the all-clear of the stop before it.
    const Instant hourBefore{t_start.seconds - leadHourSeconds};
    const std::vector<StopEpisode> earlier = stopEpisodes(readings, hourBefore, t_start, rule);
    std::vector<Instant> leadFrom;
    for (std::size_t i = 0; i < episodes.size(); ++i) {
        Instant from{episodes[i].start.seconds - leadHourSeconds};
        std::optional<Instant> before;
        if (i > 0)
            before = episodes[i - 1].allClear;
        for (const StopEpisode& e : earlier)
            if (e.start < episodes[i].start && e.allClear && *e.allClear <= episodes[i].start)
                before = std::max(before.value_or(*e.allClear), *e.allClear);
        leadFrom.push_back(before ? std::max(from, *before) : from);
    }

    std::vector<std::optional<std::int64_t>> alarmLeads(episodes.size());
    for (const ScoredAlarm& alarm : performance.alarms)
        if (alarm.episode && !alarmLeads[*alarm.episode] && *alarm.lead_s <= leadHourSeconds)
            alarmLeads[*alarm.episode] = alarm.lead_s;
    performance.approach = scoreOf(episodes, alarmLeads, performance.alarms, t_start);

    const std::vector<TimeRun> runs = inTimeOrder(readings.levelRuns, hourBefore, t_end);
    std::array<std::vector<std::optional<std::int64_t>>, 2> levelLeads;
    for (std::uint8_t level = 1; level <= 2; ++level) {
        const LevelReadings atLevel(runs, level);
        auto& leads = levelLeads[level - 1];
        for (std::size_t i = 0; i < episodes.size(); ++i) {
            const auto first = atLevel.first(leadFrom[i], episodes[i].start);
            leads.push_back(first ? std::optional(episodes[i].start.seconds - first->seconds) : std::nullopt);
        }
        std::vector<ScoredAlarm> rises;
        for (Instant rise : risesTo(runs, level, t_start, t_end)) {
            if (stopRunsAt(episodes, rise))
                continue;
            ApproachAlarm alarm;
            alarm.raised = rise;
            rises.push_back(scored(alarm, Instant{rise.seconds + leadHourSeconds}, t_end, episodes));
        }
        (level == 1 ? performance.level1 : performance.level2) = scoreOf(episodes, leads, rises, t_start);
    }
    for (std::size_t i = 0; i < episodes.size(); ++i)
        performance.leads.push_back({alarmLeads[i], levelLeads[0][i], levelLeads[1][i]});
    return performance;
}

QString scoreLine(std::string_view name, const WarningScore& score)
{
    const QString lead = score.medianLead_s ? formatDuration(*score.medianLead_s) : QStringLiteral("-");
    return QString::fromUtf8(name.data(), qsizetype(name.size()))
           + QStringLiteral(": %1 of %2 stops warned at least %3 min ahead (POD %4), %5 of %6 alarms false (FAR %7), "
                            "median lead %8")
                 .arg(score.warned)
                 .arg(score.stops)
                 .arg(warnedLeadSeconds / 60)
                 .arg(ratio(score.probabilityOfDetection()))
                 .arg(score.falseAlarms)
                 .arg(score.alarms)
                 .arg(ratio(score.falseAlarmRatio()))
                 .arg(lead);
}

std::vector<QString> scoreLines(const WarningPerformance& performance)
{
    return {scoreLine("Approach alarm", performance.approach), scoreLine("Level 1 or more", performance.level1),
            scoreLine("Level 2 or more", performance.level2)};
}

} // namespace kep
