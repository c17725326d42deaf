// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys of a time axis are seconds since 1970: which readings they reach.

#include "archive/archive_series.h"
#include "archive/time_spans.h"
#include "chart_interface/chart_maker.h"

#include <qcustomplot.h>

#include <memory>

namespace kep {

// Where the readings of a series lie in time, looked up once for the layers
// of a chart; it keeps the series alive.
using SharedTimeSpans = std::shared_ptr<const TimeSpans>;
SharedTimeSpans timeSpansOf(const SharedSeries& series);

// The readings logged within the time-axis keys `keys` (which may be
// infinite), in reading order (TimeSpans::around).
ReadingSpans readingsWithin(const TimeSpans& spans, const QCPRange& keys);

} // namespace kep
