#include "archive_series.h"

#include <algorithm>

namespace kep {

namespace {

template <typename T>
void appendColumn(std::vector<T>& column, const std::vector<T>& part)
{
    column.insert(column.end(), part.begin(), part.end());
}

} // namespace

void reserveSeries(ArchiveSeries& series, std::size_t size, ColumnSet columns)
{
    series.datelist.reserve(size);
    if (columns == ColumnSet::Warnings) {
        series.warning_indi.reserve(size);
        series.warning_flag.reserve(size);
        return;
    }
    for (auto* column : {&series.distance, &series.distance2, &series.distance3, &series.distance4})
        column->reserve(size);
    for (auto* column : {&series.direction, &series.direction2, &series.direction3, &series.direction4})
        column->reserve(size);
}

void appendSeries(ArchiveSeries& series, const ArchiveSeries& part)
{
    appendColumn(series.datelist, part.datelist);
    appendColumn(series.warning_indi, part.warning_indi);
    appendColumn(series.warning_flag, part.warning_flag);
    appendColumn(series.distance, part.distance);
    appendColumn(series.distance2, part.distance2);
    appendColumn(series.distance3, part.distance3);
    appendColumn(series.distance4, part.distance4);
    appendColumn(series.direction, part.direction);
    appendColumn(series.direction2, part.direction2);
    appendColumn(series.direction3, part.direction3);
    appendColumn(series.direction4, part.direction4);
    series.readingCount += part.readingCount;
    if (part.largestDistance)
        series.largestDistance = std::max(series.largestDistance.value_or(*part.largestDistance), *part.largestDistance);
}

} // namespace kep
