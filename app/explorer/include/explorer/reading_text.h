// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the explorer tells about the reading under the pointer.

#include "charts/plot_chart.h"

#include "archive/archive_series.h"
#include "chart_interface/drawn_chart.h"

#include <QString>

namespace kep {

// The reading's time to the second, then on the warnings chart its level's
// name and its flag, on the flash chart the distance in km, the slot and the
// direction of the flash under the pointer. One line each.
QString readingText(const ArchiveSeries& series, ChartKind kind, const MarkHit& hit);

} // namespace kep
