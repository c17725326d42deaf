// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the viewer tells about the readings under the pointer: the mark's
// reading in a tooltip, and the readings at the pointer's time on the line
// under the views.

#include "viewer/visible_range.h"

#include "charts/plot_chart.h"

#include "archive/archive_series.h"
#include "chart_interface/drawn_chart.h"
#include "timeline/time_order.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kep {

// The reading's time to the second, then on the warnings chart its level's
// name and its flag, on the flash chart and the map the distance in km, the
// slot and the direction of the flash under the pointer. One line each.
QString readingText(const ArchiveSeries& series, ChartKind kind, const MarkHit& hit);

// "Showing 04/03/2014 20:00 to 05/03/2014 04:00: 73 readings" of `window`
// (its end to the second when it is not a whole minute), its own readings
// of `series` counted; "; see Data notes" after it when there are `notes`.
QString showingLine(const ArchiveSeries& series, TimeRange window, bool notes);

// The readings of a window looked up by time.
class ReadingsByTime {
public:
    // `series` holds the columns of `columns` and outlives this.
    ReadingsByTime(const ArchiveSeries& series, ColumnSet columns, int gapMinutes);

    // One line: the time `t`; the level the readings hold then (with every
    // column read: the reading at or before `t`, unless it lies in a gap; with
    // the warning columns alone: the nearest kept reading within `reach`
    // seconds) and its flag; the flashes of the readings within `reach`
    // seconds of `t`, their count and the closest with its bearing and time.
    QString textAt(Instant t, std::int64_t reach) const;

    // The time of the first reading after `t`, or of the last before it
    // (`direction` below 0); nothing when there is none. With every column
    // read, every reading counts; with fewer, the readings kept.
    std::optional<Instant> readingNext(Instant t, int direction) const;

private:
    QString warningText(Instant t, std::int64_t reach) const;
    QString flashText(Instant t, std::int64_t reach) const;
    // The kept readings from `from` to `to`, both included, in time order.
    std::pair<std::vector<std::uint32_t>::const_iterator, std::vector<std::uint32_t>::const_iterator>
    keptBetween(Instant from, Instant to) const;

    const ArchiveSeries& series_;
    bool warnings_;
    bool flashes_;
    std::int64_t gapSeconds_;
    std::vector<std::uint32_t> byTime_;  // the kept readings in time order, of one second in reading order
    std::vector<TimeRun> runs_;          // every reading, in time order; empty without the level runs
};

} // namespace kep
