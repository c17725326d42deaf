// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The standard distance thresholds of lightning safety: 5, 10, 20, 30 and 45
// nautical miles (1 nautical mile = 1.852 km), in km. The flash chart draws
// them as reference lines, the storm report counts flashes in the rings they
// bound, the flash map draws them as rings, and the safety log's default stop
// radius is the second.

#include <array>
#include <cstddef>

namespace kep {

inline constexpr std::array<double, 5> referenceDistancesKm{9.26, 18.52, 37.04, 55.56, 83.34};
inline constexpr std::size_t referenceDistanceCount = referenceDistancesKm.size();

} // namespace kep
