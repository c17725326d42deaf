// SPDX-License-Identifier: GPL-3.0-or-later
// The storm viewer's line under the pointer, and the crosshair moved by the
// keys and by a table's row.
#include "viewer/storm_viewer.h"

#include "storm_viewer_shown.h"

#include "viewer/reading_text.h"
#include "viewer/spoken_text.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace kep {

namespace {

// How far either side of the pointer the line under the views looks for flashes, in screen pixels.
constexpr double readoutReachPixels = 3;

} // namespace

void StormViewer::showReadout()
{
    const std::optional<Instant> t = range_.pointer();
    if (!t || !shown_) {
        showSpokenText(*form_.readout,
                       QStringLiteral("Rest the pointer on a time view, or press [ or ] there, for the readings at a time."));
        return;
    }
    ChartView& measured = form_.flashes->hasChart() ? *form_.flashes : *form_.warnings;
    const auto reach = static_cast<std::int64_t>(std::ceil(measured.secondsPerPixel() * readoutReachPixels));
    const QString text = shown_->byTime->textAt(*t, std::max<std::int64_t>(reach, 1));
    showSpokenText(*form_.readout, text);
    // The time view the keys move the crosshair on tells it too, where a screen reader is.
    for (ChartView* view : {form_.warnings, form_.flashes})
        if (view->hasFocus())
            describeAccessibly(*view, text);
}

void StormViewer::stepCursor(int direction, bool large)
{
    if (!shown_)
        return;
    const TimeRange shown = range_.shown();
    const TimeRange window = range_.window();
    // From the crosshair, or from the edge of the view it moves in from.
    const Instant at =
        range_.pointer().value_or(Instant{direction > 0 ? shown.from.seconds - 1 : shown.to.seconds + 1});
    const std::int64_t jump = large ? std::max<std::int64_t>(shown.seconds() / 10, 1) - 1 : 0;
    const std::optional<Instant> next = shown_->byTime->readingNext(Instant{at.seconds + direction * jump}, direction);
    if (!next || *next < window.from || *next > window.to)
        return;
    // A reading beyond the view brings the view along, centred on it.
    if (*next < shown.from || *next > shown.to)
        range_.show({Instant{next->seconds - shown.seconds() / 2}, Instant{next->seconds - shown.seconds() / 2 + shown.seconds()}});
    range_.setPointer(*next);
}

void StormViewer::showSpan(TimeWindow span)
{
    const std::int64_t margin = std::max<std::int64_t>((span.t_end.seconds - span.t_start.seconds) / 10, 60);
    range_.show({Instant{span.t_start.seconds - margin}, Instant{span.t_end.seconds + margin}});
    range_.setPointer(span.t_start);
}

} // namespace kep
