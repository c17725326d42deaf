// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/date_axis_band.h"

#include <algorithm>
#include <array>
#include <limits>

namespace kep {

namespace {

struct BandRow {
    // Largest span of the band in tenths of a second: the two shortest bounds,
    // 0.021 and 0.0035 days, are 1814.4 and 302.4 seconds, so comparing in
    // tenths keeps every bound exact.
    std::int64_t upperTenths;
    DateAxisBand band;
};

constexpr std::int64_t minute = 60;
constexpr std::int64_t hour = 60 * minute;
constexpr std::int64_t day = 24 * hour;

constexpr std::array<BandRow, 9> bandTable{{
    {std::numeric_limits<std::int64_t>::max(), {1, "%Y-%m-%d", 15 * day, "%d/%m/%Y"}},
    {100 * day * 10, {2, "%Y-%m-%d", 5 * day, "%d/%m/%Y"}},
    {35 * day * 10, {3, "%Y-%m-%d", day, "%d/%m/%Y"}},
    {10 * day * 10, {4, "%Y-%m-%d %H:%M", 12 * hour, "%H:%M %d/%m/%Y"}},
    {2 * day * 10, {5, "%H:%M", 60 * minute, "%d/%m/%Y"}},
    {12 * hour * 10, {6, "%H:%M", 15 * minute, "%d/%m/%Y"}},
    {3 * hour * 10, {7, "%H:%M", 5 * minute, "%d/%m/%Y"}},
    {18144, {8, "%H:%M", minute, "%d/%m/%Y"}},
    {3024, {9, "%H:%M:%S", 10, "%d/%m/%Y"}},
}};

// A spacing of whole months and the fewest days two of its ticks can lie
// apart: months counted from January of year 0, so that 3 months fall in
// January, April, July and October (January to April: 90 days at least).
struct MonthSpacing {
    int months;
    std::int64_t shortestDays;
};

constexpr std::array<MonthSpacing, 4> monthSpacings{{{1, 28}, {3, 90}, {6, 181}, {12, 365}}};

// Whether ticks at most `stepSeconds` apart leave each label its room.
bool labelsFit(double stepSeconds, std::int64_t spanSeconds, double axisPixels, double labelPixels)
{
    return axisPixels * stepSeconds >= labelPixels * static_cast<double>(spanSeconds);
}

} // namespace

DateAxisBand chooseDateAxisBand(std::int64_t spanSeconds)
{
    // Spans beyond any calendar window saturate instead of overflowing.
    const std::int64_t spanTenths = spanSeconds > std::numeric_limits<std::int64_t>::max() / 10
                                        ? std::numeric_limits<std::int64_t>::max()
                                        : spanSeconds * 10;
    // From the shortest band up: the first whose upper bound holds the span
    // (band 1 has none, so one always does).
    const auto row = std::find_if(bandTable.rbegin(), bandTable.rend(),
                                  [spanTenths](const BandRow& r) { return spanTenths <= r.upperTenths; });
    return row->band;
}

DateAxisBand spacedForRoom(const DateAxisBand& band, std::int64_t spanSeconds, double axisPixels, double labelPixels)
{
    // The table fixes 15 days for every span above 100 days, and vertical
    // labels take a line height each across the axis: on a long enough span
    // they overlap into one black band. Past that span the spacing is chosen
    // by the room the labels need, on month starts so that they still read
    // as plain calendar dates.
    if (band.number != 1 || labelsFit(double(band.spacingSeconds), spanSeconds, axisPixels, labelPixels))
        return band;
    DateAxisBand spaced = band;
    for (const MonthSpacing& spacing : monthSpacings) {
        spaced.spacingMonths = spacing.months;
        if (labelsFit(double(spacing.shortestDays * day), spanSeconds, axisPixels, labelPixels))
            return spaced;
    }
    // Beyond a year: 2, 5, 10, 20, 50, ... years, up to the calendar's ten thousand.
    constexpr int steps[] = {2, 5, 10};
    for (int decade = 1; decade <= 1000; decade *= 10) {
        for (const int step : steps) {
            const int years = step * decade;
            spaced.spacingMonths = 12 * years;
            if (labelsFit(double(365 * years * day), spanSeconds, axisPixels, labelPixels))
                return spaced;
        }
    }
    return spaced;
}

QString dateAxisTitle(const DateAxisBand& band, Instant t_start)
{
    return QStringLiteral("Time from ") + formatInstant(t_start, band.titlePattern);
}

QString screenDateAxisTitle(const DateAxisBand& band, Instant from, Instant to)
{
    // The range's last second: a range ending at midnight shows nothing of the next day.
    const Instant last{std::max(from.seconds, to.seconds - 1)};
    QString title = dateAxisTitle(band, from);
    if (dayNumberOf(last) != dayNumberOf(from))
        title += QStringLiteral(" to ") + formatInstant(last, "%d/%m/%Y");
    return title;
}

} // namespace kep
