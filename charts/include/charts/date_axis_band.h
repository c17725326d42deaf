// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the time axis is labelled, chosen from the length of the window alone.

#include "archive/instant.h"

#include <QString>

#include <cstdint>
#include <string_view>

namespace kep {

// One row of the band table.
struct DateAxisBand {
    int number = 0;                  // 1 for the longest windows to 9 for the shortest
    std::string_view labelPattern;   // tick labels, as formatInstant patterns
    std::int64_t spacingSeconds = 0; // between two consecutive major ticks
    std::string_view titlePattern;   // the start of the window in the axis title
    // Band 1 on an axis too short for its 15-day labels (spacedForRoom): the
    // ticks fall on the 1st of every this many months at 00:00 instead of
    // every spacingSeconds. 0: every spacingSeconds.
    int spacingMonths = 0;
};

// What a label that shows the time alone (bands 5 to 9) tells of its day.
enum class DayMarks {
    none,
    // The first label of each day has the day under the time, "00:00" over
    // "05/03": upright labels, as a window shows them.
    underEachDay,
    // The first label of each day after the first starts with the day,
    // "06/03 00:00": a chart of the last hours, read as it runs past
    // midnight, whose axis title names its first day.
    beforeNewDay,
};

// The band of a window lasting `spanSeconds` (above 0). Each band takes the
// spans above the next band's bound up to and including its own.
DateAxisBand chooseDateAxisBand(std::int64_t spanSeconds);

inline DateAxisBand chooseDateAxisBand(Instant t_start, Instant t_end)
{
    return chooseDateAxisBand(t_end.seconds - t_start.seconds);
}

// Band 1 spaced for the room its labels have on an axis `axisPixels` long
// showing `spanSeconds`, each label `labelPixels` across the axis (vertical
// labels: the font's line height). While no two of its 15-day labels overlap,
// band 1 as it is; past that span, ticks on the 1st of every 1, 3, 6 or 12
// months (then every 2, 5, 10, 20, 50, ... years), the fewest months at which
// no two labels overlap in any window of that span. Any other band as it is.
DateAxisBand spacedForRoom(const DateAxisBand& band, std::int64_t spanSeconds, double axisPixels, double labelPixels);

// "Time from " and the start of the window in the band's title pattern.
QString dateAxisTitle(const DateAxisBand& band, Instant t_start);

// The title of a time axis as a window shows it: dateAxisTitle, then " to "
// and the range's last day as %d/%m/%Y when its first and last second lie on
// different days ("Time from 05/03/2014 to 06/03/2014").
QString screenDateAxisTitle(const DateAxisBand& band, Instant from, Instant to);

} // namespace kep
