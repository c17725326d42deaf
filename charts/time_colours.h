// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colours that tell the time of a flash within a time range: a perceptually
// uniform sequential colour map, from dark blue-violet at the start through
// blue and green to light yellow at the end, in a fixed number of steps.

#include <QColor>

namespace kep {

// Steps of the colour map: each a mark style of its own on the flash map.
inline constexpr int timeColourCount = 32;

// The colour of step `step` (0 for the start of the range to
// timeColourCount - 1 for its end).
QColor timeColour(int step);

} // namespace kep
