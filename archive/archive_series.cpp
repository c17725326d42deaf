// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_series.h"

#include "freed_memory.h"
#include "archive/failure.h"
#include "archive/file_workers.h"

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>

namespace kep {

namespace {

template <typename T>
void joinColumn(std::vector<T> ArchiveSeries::*column, ArchiveSeries& series, std::vector<ArchiveSeries>& parts)
{
    std::size_t size = 0;
    for (const ArchiveSeries& part : parts)
        size += (part.*column).size();
    std::vector<T>& joined = series.*column;
    joined.reserve(size);
    for (ArchiveSeries& part : parts) {
        joined.insert(joined.end(), (part.*column).begin(), (part.*column).end());
        std::vector<T>().swap(part.*column);
    }
    releaseFreedMemory();
}

// Calls `apply` with the member pointer of every column.
template <typename Apply>
void forEachColumn(Apply apply)
{
    apply(&ArchiveSeries::datelist);
    for (auto column : {&ArchiveSeries::warning_indi, &ArchiveSeries::warning_flag})
        apply(column);
    for (auto column : {&ArchiveSeries::distance, &ArchiveSeries::distance2, &ArchiveSeries::distance3,
                        &ArchiveSeries::distance4})
        apply(column);
    for (auto column : {&ArchiveSeries::direction, &ArchiveSeries::direction2, &ArchiveSeries::direction3,
                        &ArchiveSeries::direction4})
        apply(column);
    apply(&ArchiveSeries::levelRuns);
}

std::array<const std::vector<double>*, 4> checkedSlots(const ArchiveSeries& series,
                                                       std::array<const std::vector<double>*, 4> columns,
                                                       const char* what)
{
    for (const std::vector<double>* slot : columns) {
        if (slot->size() != series.size())
            throw Failure(std::string("The series does not hold the four flash ") + what + " of every reading.");
    }
    return columns;
}

} // namespace

void clearColumns(ArchiveSeries& series)
{
    forEachColumn([&](auto column) { (series.*column).clear(); });
}

void copyColumnsExactly(ArchiveSeries& gathered, ArchiveSeries& series)
{
    forEachColumn([&](auto column) {
        (series.*column).assign((gathered.*column).begin(), (gathered.*column).end());
    });
    clearColumns(gathered);
}

ArchiveSeries joinSeries(std::vector<ArchiveSeries>& parts)
{
    ArchiveSeries series;
    // The columns of a long window are joined on two threads.
    std::vector<std::function<void()>> joins;
    forEachColumn([&](auto column) {
        joins.emplace_back([&series, &parts, column] { joinColumn(column, series, parts); });
    });
    std::size_t readings = 0;
    for (const ArchiveSeries& part : parts)
        readings += part.size();
    const std::size_t threads = readings < joinColumnsOnTwoThreadsFrom ? 1 : std::min<std::size_t>(2, usableCores());
    forEachOnThreads(joins.size(), threads, [&joins](std::size_t i) { joins[i](); });
    for (const ArchiveSeries& part : parts) {
        series.readingCount += part.readingCount;
        series.notes.append(part.notes);
        if (part.largestDistance)
            series.largestDistance = std::max(series.largestDistance.value_or(*part.largestDistance),
                                              *part.largestDistance);
    }
    return series;
}

namespace {

// The readings of `run` from `from` to `to`, both included; a run of no reading when none is.
LevelRun cutRun(LevelRun run, Instant from, Instant to)
{
    std::int64_t firstKept = 0;
    std::int64_t lastKept = std::int64_t(run.count) - 1;
    if (run.step == 0) {
        if (run.first < from || to < run.first)
            lastKept = -1;
    } else {
        // Whole steps, rounded toward the inside of the range.
        if (run.first < from)
            firstKept = (from.seconds - run.first.seconds + run.step - 1) / run.step;
        if (to.seconds < run.first.seconds + lastKept * run.step)
            lastKept = to < run.first ? -1 : (to.seconds - run.first.seconds) / run.step;
    }
    run.first.seconds += firstKept * run.step;
    run.count = lastKept < firstKept ? 0 : std::uint32_t(lastKept - firstKept + 1);
    if (run.count == 1)
        run.step = 0;
    return run;
}

} // namespace

ArchiveSeries bothColumnSetsOf(const ArchiveSeries& series)
{
    const auto distances = flashSlots(series);
    const auto directions = directionSlots(series);
    std::vector<std::size_t> withFlash;
    for (std::size_t i = 0; i < series.size(); ++i)
        if (std::any_of(distances.begin(), distances.end(), [i](const auto* column) { return (*column)[i] != 0; }))
            withFlash.push_back(i);
    // Column by column, each made at its size at once.
    const auto gather = [&withFlash](const auto& column) {
        std::remove_cvref_t<decltype(column)> kept;
        kept.reserve(withFlash.size());
        for (const std::size_t i : withFlash)
            kept.push_back(column[i]);
        return kept;
    };
    ArchiveSeries both;
    both.datelist = gather(series.datelist);
    const std::array<std::vector<double>*, 4> bothDistances{&both.distance, &both.distance2, &both.distance3,
                                                            &both.distance4};
    const std::array<std::vector<double>*, 4> bothDirections{&both.direction, &both.direction2, &both.direction3,
                                                             &both.direction4};
    for (std::size_t slot = 0; slot < 4; ++slot) {
        *bothDistances[slot] = gather(*distances[slot]);
        *bothDirections[slot] = gather(*directions[slot]);
    }
    both.levelRuns = series.levelRuns;
    both.readingCount = series.readingCount;
    both.largestDistance = series.largestDistance;
    both.notes = series.notes;
    return both;
}

void appendSeries(ArchiveSeries& series, const ArchiveSeries& part)
{
    forEachColumn([&](auto column) {
        if constexpr (std::is_same_v<decltype(column), std::vector<LevelRun> ArchiveSeries::*>) {
            for (const LevelRun& run : part.levelRuns)
                appendLevelRun(series.levelRuns, run);
        } else {
            (series.*column).insert((series.*column).end(), (part.*column).begin(), (part.*column).end());
        }
    });
    series.readingCount += part.readingCount;
    series.notes.append(part.notes);
    if (part.largestDistance)
        series.largestDistance = std::max(series.largestDistance.value_or(*part.largestDistance),
                                          *part.largestDistance);
}

void keepReadingsBetween(ArchiveSeries& series, Instant from, Instant to)
{
    const std::size_t size = series.size();
    std::vector<char> keep(size);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
        keep[i] = from <= series.datelist[i] && series.datelist[i] <= to;
        kept += std::size_t(keep[i]);
    }
    forEachColumn([&](auto column) {
        if constexpr (!std::is_same_v<decltype(column), std::vector<LevelRun> ArchiveSeries::*>) {
            auto& values = series.*column;
            if (values.size() != size || kept == size)
                return;
            std::size_t j = 0;
            for (std::size_t i = 0; i < size; ++i)
                if (keep[i])
                    values[j++] = values[i];
            values.resize(j);
        }
    });

    std::vector<LevelRun> runs;
    std::int64_t inRuns = 0;
    for (const LevelRun& run : series.levelRuns) {
        const LevelRun cut = cutRun(run, from, to);
        if (cut.count == 0)
            continue;
        runs.push_back(cut);
        inRuns += cut.count;
    }
    series.readingCount = series.levelRuns.empty() ? std::int64_t(kept) : inRuns;
    series.levelRuns = std::move(runs);

    // The flash columns hold a largest distance whenever they hold a reading.
    if (!series.largestDistance && series.distance.empty())
        return;
    series.largestDistance.reset();
    for (double distance : series.distance)
        series.largestDistance = std::max(series.largestDistance.value_or(distance), distance);
    // Readings without a flash were not kept: their slot-1 distance was 0.
    if (series.readingCount > std::int64_t(series.size()))
        series.largestDistance = std::max(series.largestDistance.value_or(0.0), 0.0);
}

std::int64_t readingsBetween(const ArchiveSeries& series, Instant from, Instant to)
{
    if (series.levelRuns.empty())
        return std::ranges::count_if(series.datelist, [&](Instant t) { return from <= t && t <= to; });
    std::int64_t readings = 0;
    for (const LevelRun& run : series.levelRuns)
        readings += cutRun(run, from, to).count;
    return readings;
}

std::array<const std::vector<double>*, 4> flashSlots(const ArchiveSeries& series)
{
    return checkedSlots(series, {&series.distance, &series.distance2, &series.distance3, &series.distance4},
                        "distances");
}

std::array<const std::vector<double>*, 4> directionSlots(const ArchiveSeries& series)
{
    return checkedSlots(series, {&series.direction, &series.direction2, &series.direction3, &series.direction4},
                        "directions");
}

} // namespace kep
