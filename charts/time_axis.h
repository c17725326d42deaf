// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time axis of both charts: the window as x limits, labelled by its band.

#include "charts/date_axis_band.h"

#include "archive/instant.h"

#include <qcustomplot.h>

namespace kep {

// Limits `t_start` to `t_end`, the band's ticks and labels (read vertically)
// with `dayMarks`, and its axis title. Band 1 is spaced for the room its
// labels have across the plot's width (spacedForRoom), which lays the plot
// out once.
void applyDateAxisBand(QCPAxis& axis, const DateAxisBand& band, Instant t_start, Instant t_end, DayMarks dayMarks);

// The same as a window shows it: labels upright, as many as there is room
// for, the day under the time of each day's first label, and the title
// naming the first and last day (date_ticker.h, date_axis_band.h).
void applyScreenDateAxis(QCPAxis& axis, const DateAxisBand& band, Instant from, Instant to);

// Gives `follower` the limits and ticks of `leader`, without tick labels or
// title: a panel above another one that shows the labels.
void shareTimeAxis(QCPAxis& follower, const QCPAxis& leader);

} // namespace kep
