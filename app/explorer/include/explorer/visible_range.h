// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What part of a chart's window the explorer shows, and how zooming and
// panning change it.

#include "archive/instant.h"

#include <cstdint>

namespace kep {

// From `from` to `to`, whole seconds, `from` before `to`.
struct TimeRange {
    Instant from;
    Instant to;
    std::int64_t seconds() const { return to.seconds - from.seconds; }
    bool operator==(const TimeRange&) const = default;
};

// The shortest range zooming in stops at (a minute, six ticks of the
// shortest band), unless the window itself is shorter.
inline constexpr std::int64_t shortestZoomSeconds = 60;

// `view` zoomed by `factor` (below 1 zooms in) around `anchor` (seconds),
// which stays where it is on the axis; never shorter than a minute, never
// beyond `window`.
TimeRange zoomedRange(TimeRange view, double anchor, double factor, TimeRange window);

// `view` moved by `seconds` (positive: later), stopping at the window's ends.
TimeRange pannedRange(TimeRange view, double seconds, TimeRange window);

// The distance axis's top (km) zoomed by `factor`, from a hundredth of
// `fullTop` up to `fullTop`, the chart's own top; the axis keeps starting
// at 0. An axis without room (a top of 0 or below) stays as it is.
double zoomedTop(double top, double factor, double fullTop);

} // namespace kep
