// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What part of the window the storm viewer shows, and how zooming and
// panning change it: one object that every view of the viewer follows.

#include "archive/instant.h"

#include <QObject>

#include <cstdint>
#include <optional>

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

// The part shown once the window grows from `window` to `grown` (the same
// start, a later end): a part that reached the window's end moves with it,
// by as much; any other stays where it is.
TimeRange shownAfterGrowth(TimeRange shown, TimeRange window, TimeRange grown);

// The distance axis's top (km) zoomed by `factor`, from a hundredth of
// `fullTop` up to `fullTop`, the chart's own top; the axis keeps starting
// at 0. An axis without room (a top of 0 or below) stays as it is.
double zoomedTop(double top, double factor, double fullTop);

// The window read and the part of it shown, with the time under the
// pointer: the views set them and follow them through the signals, none
// reaches into another.
class VisibleRange : public QObject {
    Q_OBJECT

public:
    explicit VisibleRange(QObject* parent = nullptr);

    TimeRange window() const { return window_; }
    TimeRange shown() const { return shown_; }

    // A new window, shown whole.
    void setWindow(TimeRange window);
    // Shows `range`, kept within the window.
    void show(TimeRange range);
    // The whole window again.
    void showAll() { show(window_); }
    // Zooms around `anchor` (seconds); below 1 zooms in.
    void zoom(double anchor, double factor);
    // Zooms around the middle of what is shown.
    void zoomAtCentre(double factor);
    // Moves by a share of what is shown (positive: later).
    void panBy(double share);

    // The time under the pointer on a time view; nothing while the pointer is on none.
    std::optional<Instant> pointer() const { return pointer_; }
    void setPointer(std::optional<Instant> t);

signals:
    // After every change of what is shown, and after a new window.
    void changed(kep::TimeRange shown);
    void pointerChanged(std::optional<kep::Instant> t);

private:
    TimeRange window_;
    TimeRange shown_;
    std::optional<Instant> pointer_;
};

} // namespace kep
