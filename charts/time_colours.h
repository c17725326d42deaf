// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colours that tell the time of a flash within a time range: a perceptually
// uniform sequential colour map, from dark blue-violet at the start through
// blue and green to light yellow at the end, in a fixed number of steps.

#include "archive/instant.h"

#include <QColor>

namespace kep {

// Steps of the colour map: each a mark style of its own on the flash map.
inline constexpr int timeColourCount = 32;

// The colour of step `step` (0 for the start of the range to
// timeColourCount - 1 for its end).
QColor timeColour(int step);

// A time range cut into the colour steps: equal parts, the first from the range's start.
class TimeSteps {
public:
    // `from` before `to`.
    TimeSteps(Instant from, Instant to) : from_(from), to_(to) {}

    // The step of an instant of the range; the range's end lies in the last.
    int stepOf(Instant t) const;
    // Where step `step` begins, in Instant seconds.
    double startOf(int step) const;

private:
    Instant from_;
    Instant to_;
};

} // namespace kep
