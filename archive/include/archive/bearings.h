// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A logged direction read as a bearing from the site, and a bearing in
// compass words. The map, the storm's track and the printed log all read
// directions this way.

#include <optional>
#include <string_view>

namespace kep {

// A logged direction as a bearing: degrees clockwise from north in [0, 360),
// the direction taken modulo 360 (-90 is 270, 450 is 90); nothing when the
// direction is not finite.
std::optional<double> bearingOf(double direction);

// The nearest of the 16 compass points to `bearing` (degrees clockwise from
// north, any finite value): "N", "NNE", "NE", ... "NNW"; each point holds the
// 22.5 degrees centred on it, a bearing on a boundary going to the point
// clockwise of it (11.25 is "NNE"). "-" for a bearing that is not finite.
std::string_view compassPoint(double bearing);

} // namespace kep
