// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_series.h"

#include "freed_memory.h"
#include "archive/failure.h"

#include <algorithm>
#include <string>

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

void shrinkSeries(ArchiveSeries& series)
{
    forEachColumn([&](auto column) { (series.*column).shrink_to_fit(); });
}

ArchiveSeries joinSeries(std::vector<ArchiveSeries>& parts)
{
    ArchiveSeries series;
    forEachColumn([&](auto column) { joinColumn(column, series, parts); });
    for (const ArchiveSeries& part : parts) {
        series.readingCount += part.readingCount;
        const ReadingNotes& notes = part.notes;
        series.notes.fieldCounts.insert(series.notes.fieldCounts.end(), notes.fieldCounts.begin(),
                                        notes.fieldCounts.end());
        series.notes.repeats.insert(series.notes.repeats.end(), notes.repeats.begin(), notes.repeats.end());
        if (part.largestDistance)
            series.largestDistance = std::max(series.largestDistance.value_or(*part.largestDistance),
                                              *part.largestDistance);
    }
    return series;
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
