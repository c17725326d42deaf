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
};

// The band of a window lasting `spanSeconds` (above 0). Each band takes the
// spans above the next band's bound up to and including its own.
DateAxisBand chooseDateAxisBand(std::int64_t spanSeconds);

inline DateAxisBand chooseDateAxisBand(Instant t_start, Instant t_end)
{
    return chooseDateAxisBand(t_end.seconds - t_start.seconds);
}

// "Time from " and the start of the window in the band's title pattern.
QString dateAxisTitle(const DateAxisBand& band, Instant t_start);

// The title of a time axis as a window shows it: dateAxisTitle, then " to "
// and the range's last day as %d/%m/%Y when its first and last second lie on
// different days ("Time from 05/03/2014 to 06/03/2014").
QString screenDateAxisTitle(const DateAxisBand& band, Instant from, Instant to);

} // namespace kep
