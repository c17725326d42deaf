// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The standard distance thresholds as the charts draw them: one line per
// reference distance, in the threshold colours; lines on the flash chart,
// rings on the flash map.

#include "archive/reference_distances.h"

#include <QColor>
#include <QPen>

#include <array>
#include <cstddef>

namespace kep {

struct ReferenceLine {
    std::size_t distance;  // index in referenceDistancesKm
    double widthPoints;
    bool dashed;
    QColor colour;
};

// In drawing order; at the third distance a yellow dashed line over a grey solid one.
inline const std::array<ReferenceLine, 6> referenceLineTable{{
    {0, 2, false, QColor(0xFF, 0x00, 0x00)},  // red
    {1, 2, false, QColor(0xFF, 0xA5, 0x00)},  // orange
    {2, 1, false, QColor(0x69, 0x69, 0x69)},  // dim grey
    {2, 1, true, QColor(0xFF, 0xFF, 0x00)},   // yellow
    {3, 2, false, QColor(0xFF, 0xFF, 0x00)},  // yellow
    {4, 1, false, QColor(0x00, 0x00, 0xFF)},  // blue
}};

inline double referenceLineKm(const ReferenceLine& line)
{
    return referenceDistancesKm.at(line.distance);
}

// The translucent pen of `line`.
QPen referenceLinePen(const ReferenceLine& line);

} // namespace kep
