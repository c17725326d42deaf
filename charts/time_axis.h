// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time axis of both charts: the window as x limits, labelled by its band.

#include "charts/date_axis_band.h"

#include "archive/instant.h"

#include <qcustomplot.h>

namespace kep {

// Limits `t_start` to `t_end`, the band's ticks and labels (read vertically)
// and its axis title.
void applyDateAxisBand(QCPAxis& axis, const DateAxisBand& band, Instant t_start, Instant t_end);

// Gives `follower` the limits and ticks of `leader`, without tick labels or
// title: a panel above another one that shows the labels.
void shareTimeAxis(QCPAxis& follower, const QCPAxis& leader);

} // namespace kep
