// SPDX-License-Identifier: GPL-3.0-or-later
#include "time_colours.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kep {

namespace {

// Ten colours evenly spaced along the map, each lighter than the one
// before, with hue turning steadily: the steps between are mixed from the two
// nearest, which keeps the lightness rising evenly.
constexpr std::array<QRgb, 10> anchors{0x440154, 0x482878, 0x3E4A89, 0x31688E, 0x26828E,
                                       0x1F9E89, 0x35B779, 0x6ECE58, 0xB5DE2B, 0xFDE725};

int mix(int a, int b, double share)
{
    return static_cast<int>(std::lround(a + (b - a) * share));
}

} // namespace

QColor timeColour(int step)
{
    const double position = double(std::clamp(step, 0, timeColourCount - 1)) / (timeColourCount - 1)
                            * double(anchors.size() - 1);
    const std::size_t below = std::min(static_cast<std::size_t>(position), anchors.size() - 2);
    const double share = position - double(below);
    const QColor a(anchors[below]), b(anchors[below + 1]);
    return QColor(mix(a.red(), b.red(), share), mix(a.green(), b.green(), share), mix(a.blue(), b.blue(), share));
}

int TimeSteps::stepOf(Instant t) const
{
    const double share = double(t.seconds - from_.seconds) / double(to_.seconds - from_.seconds);
    return std::clamp(static_cast<int>(std::floor(share * timeColourCount)), 0, timeColourCount - 1);
}

double TimeSteps::startOf(int step) const
{
    return double(from_.seconds) + double(to_.seconds - from_.seconds) * step / timeColourCount;
}

} // namespace kep
