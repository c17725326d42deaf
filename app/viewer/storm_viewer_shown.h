// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the storm viewer's files share of the readings it shows.

#include "viewer/reading_text.h"
#include "viewer/storm_viewer.h"

#include <memory>

namespace kep {

// The readings shown and what the views look up in them.
struct StormViewer::Shown {
    SharedSeries series;
    ColumnSet columns = ColumnSet::All;
    TimeRange window;
    QStringList notes;
    std::unique_ptr<ReadingsByTime> byTime;
};

} // namespace kep
