// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/bearings.h"

#include <array>
#include <cmath>

namespace kep {

std::optional<double> bearingOf(double direction)
{
    // Nearly every logged direction is one already.
    if (direction >= 0 && direction < 360)
        return direction;
    if (!std::isfinite(direction))
        return std::nullopt;
    // fmod is exact, so even a direction of 1e20 gives its true remainder.
    double bearing = std::fmod(direction, 360.0);
    if (bearing < 0)
        bearing += 360;
    // A tiny negative remainder rounds up to 360 when 360 is added.
    return bearing >= 360 ? 0.0 : bearing;
}

std::string_view compassPoint(double bearing)
{
    static constexpr std::array<std::string_view, 16> points{"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                                             "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    const auto normal = bearingOf(bearing);
    if (!normal)
        return "-";
    // 22.5 degrees a point, shifted by half a point so that N is centred on 0.
    const auto point = static_cast<std::size_t>(std::floor((*normal + 11.25) / 22.5)) % points.size();
    return points[point];
}

} // namespace kep
