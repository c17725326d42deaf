// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_readings.h"

#include <algorithm>
#include <limits>

namespace kep {

namespace {

constexpr Instant noEnd{std::numeric_limits<std::int64_t>::max()};

// The earliest reading of a series read with both column sets: every reading is in its level runs.
std::optional<Instant> earliestOf(const ArchiveSeries& both)
{
    std::optional<Instant> earliest;
    for (const LevelRun& run : both.levelRuns)
        earliest = std::min(earliest.value_or(run.first), run.first);
    return earliest;
}

// Both sets hold the same readings: the warning set's count, which it cannot
// keep for the readings it does not hold, is that of both sets.
void cut(LiveSeries& series, Instant from, Instant to)
{
    keepReadingsBetween(series.warnings, from, to);
    keepReadingsBetween(series.both, from, to);
    keepReadingsBetween(series.all, from, to);
    series.warnings.readingCount = series.both.readingCount;
}

void append(LiveSeries& series, const LiveSeries& part, LiveSets sets)
{
    if (sets == LiveSets::All) {
        appendSeries(series.all, part.all);
        return;
    }
    appendSeries(series.warnings, part.warnings);
    appendSeries(series.both, part.both);
}

} // namespace

LiveReadings::File& LiveReadings::fileNamed(const QString& name)
{
    const auto found = std::ranges::find(files_, name, &File::name);
    if (found != files_.end())
        return *found;
    files_.push_back({name, {}, std::nullopt});
    return files_.back();
}

bool LiveReadings::take(const ReadRound& round)
{
    bool changed = false;
    if (round.files) {
        const QStringList& names = *round.files;
        changed = std::erase_if(files_, [&names](const File& file) { return !names.contains(file.name); }) > 0;
    }
    for (const AppendedReadings& appended : round.appended) {
        File& file = fileNamed(appended.file);
        if (appended.fromStart) {
            changed = changed || file.series.both.readingCount > 0;
            file.series = {};
            file.earliest.reset();
        }
        appendSeries(file.series.warnings, appended.series[0]);
        appendSeries(file.series.both, appended.series[1]);
        if (appended.series.size() > 2)
            appendSeries(file.series.all, appended.series[2]);
        if (const auto earliest = earliestOf(appended.series[1]))
            file.earliest = std::min(file.earliest.value_or(*earliest), *earliest);
        changed = changed || appended.series[1].readingCount > 0;
    }
    if (round.files) {
        const QStringList& names = *round.files;
        std::ranges::stable_sort(files_, {}, [&names](const File& file) { return names.indexOf(file.name); });
    }
    return changed;
}

void LiveReadings::dropBefore(Instant from)
{
    for (File& file : files_) {
        if (!file.earliest || *file.earliest >= from)
            continue;
        cut(file.series, from, noEnd);
        file.earliest = earliestOf(file.series.both);
    }
}

LiveSeries LiveReadings::between(Instant from, Instant to, LiveSets sets) const
{
    LiveSeries joined;
    for (const File& file : files_)
        append(joined, file.series, sets);
    cut(joined, from, to);
    return joined;
}

} // namespace kep
