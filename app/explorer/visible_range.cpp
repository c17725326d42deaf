// SPDX-License-Identifier: GPL-3.0-or-later
#include "explorer/visible_range.h"

#include <algorithm>
#include <cmath>

namespace kep {

namespace {

// `from` moved so that a range of `span` seconds starting there lies within `window`.
TimeRange placedWithin(std::int64_t from, std::int64_t span, TimeRange window)
{
    from = std::clamp(from, window.from.seconds, window.to.seconds - span);
    return {Instant{from}, Instant{from + span}};
}

} // namespace

TimeRange zoomedRange(TimeRange view, double anchor, double factor, TimeRange window)
{
    const std::int64_t shortest = std::min(shortestZoomSeconds, window.seconds());
    const double wanted = std::round(static_cast<double>(view.seconds()) * factor);
    const auto span = static_cast<std::int64_t>(
        std::clamp(wanted, static_cast<double>(shortest), static_cast<double>(window.seconds())));
    // The anchor, taken within the range, keeps its share of the range before it.
    anchor = std::clamp(anchor, static_cast<double>(view.from.seconds), static_cast<double>(view.to.seconds));
    const double before = (anchor - static_cast<double>(view.from.seconds)) / static_cast<double>(view.seconds());
    const double from = std::round(anchor - before * static_cast<double>(span));
    return placedWithin(static_cast<std::int64_t>(from), span, window);
}

TimeRange pannedRange(TimeRange view, double seconds, TimeRange window)
{
    // Beyond the window either way, the clamp below stops at its end.
    const double limit = static_cast<double>(window.seconds());
    const auto shift = static_cast<std::int64_t>(std::round(std::clamp(seconds, -limit, limit)));
    return placedWithin(view.from.seconds + shift, view.seconds(), window);
}

double zoomedTop(double top, double factor, double fullTop)
{
    if (!(fullTop > 0))
        return top;
    return std::clamp(top * factor, fullTop / 100, fullTop);
}

} // namespace kep
