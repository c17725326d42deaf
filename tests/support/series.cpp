// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/series.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kep::test {

Instant at(int year, int month, int day, int hour, int minute, int second)
{
    const std::optional<Instant> t = instantOf({year, month, day, hour, minute, second});
    EXPECT_TRUE(t) << year << '-' << month << '-' << day << ' ' << hour << ':' << minute << ':' << second
                   << " is no date and time";
    return t.value_or(Instant{});
}

Instant march2014(int day, int hour, int minute, int second)
{
    return at(2014, 3, day, hour, minute, second);
}

ArchiveSeries warningSeries(const std::vector<WarningReading>& readings)
{
    ArchiveSeries series;
    for (const WarningReading& r : readings) {
        ++series.readingCount;
        if (r.level == 0 && r.flag == 0)
            continue;
        series.datelist.push_back(r.at.t);
        series.warning_indi.push_back(r.level);
        series.warning_flag.push_back(r.flag);
    }
    return series;
}

namespace {

void appendFlashes(ArchiveSeries& series, const FlashReading& r)
{
    series.datelist.push_back(r.at.t);
    const std::array distances{&series.distance, &series.distance2, &series.distance3, &series.distance4};
    const std::array directions{&series.direction, &series.direction2, &series.direction3, &series.direction4};
    for (std::size_t slot = 0; slot < 4; ++slot) {
        distances[slot]->push_back(r.distance[slot]);
        directions[slot]->push_back(r.direction[slot]);
    }
}

} // namespace

ArchiveSeries flashSeries(const std::vector<FlashReading>& readings)
{
    ArchiveSeries series;
    for (const FlashReading& r : readings) {
        ++series.readingCount;
        series.largestDistance = std::max(series.largestDistance.value_or(r.distance[0]), r.distance[0]);
        if (r.distance != std::array<double, 4>{})
            appendFlashes(series, r);
    }
    return series;
}

ArchiveSeries seriesOf(const std::vector<LevelRun>& runs, const std::vector<FlashReading>& flashes)
{
    ArchiveSeries series;
    series.levelRuns = runs;
    for (const LevelRun& run : runs)
        series.readingCount += run.count;
    for (const FlashReading& f : flashes)
        appendFlashes(series, f);
    return series;
}

} // namespace kep::test
