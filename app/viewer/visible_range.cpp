// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/visible_range.h"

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

double centreOf(TimeRange range)
{
    return (static_cast<double>(range.from.seconds) + static_cast<double>(range.to.seconds)) / 2;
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

TimeRange shownAfterGrowth(TimeRange shown, TimeRange window, TimeRange grown)
{
    if (shown.to != window.to)
        return shown;
    return {Instant{shown.from.seconds + grown.to.seconds - window.to.seconds}, grown.to};
}

double zoomedTop(double top, double factor, double fullTop)
{
    if (!(fullTop > 0))
        return top;
    return std::clamp(top * factor, fullTop / 100, fullTop);
}

VisibleRange::VisibleRange(QObject* parent) : QObject(parent) {}

void VisibleRange::setWindow(TimeRange window)
{
    window_ = window;
    shown_ = window;
    emit changed(shown_);
}

void VisibleRange::show(TimeRange range)
{
    const std::int64_t span = std::clamp(range.seconds(), std::int64_t(1), window_.seconds());
    const TimeRange placed = placedWithin(range.from.seconds, span, window_);
    if (placed == shown_)
        return;
    shown_ = placed;
    emit changed(shown_);
}

void VisibleRange::zoom(double anchor, double factor)
{
    show(zoomedRange(shown_, anchor, factor, window_));
}

void VisibleRange::zoomAtCentre(double factor)
{
    zoom(centreOf(shown_), factor);
}

void VisibleRange::panBy(double share)
{
    show(pannedRange(shown_, share * static_cast<double>(shown_.seconds()), window_));
}

void VisibleRange::setPointer(std::optional<Instant> t)
{
    if (t == pointer_)
        return;
    pointer_ = t;
    emit pointerChanged(pointer_);
}

} // namespace kep
