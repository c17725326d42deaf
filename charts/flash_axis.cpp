// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/flash_axis.h"

namespace kep {

namespace {

// Distance axis of a window without any reading, in automatic range: as if it
// held one reading without a flash (0 km + 5). The series cannot give the
// largest distance then, and an empty chart is more use than no chart.
constexpr double emptyWindowTop = 5;

// Distance axis top when the rule gives 0 or less (a fixed range of 0 or
// below, or only negative distances): the limits would be empty or reversed,
// so a 1 km axis is drawn instead.
constexpr double degenerateTop = 1;

double axisTop(double top)
{
    return top > 0 ? top : degenerateTop;
}

} // namespace

double distanceAxisTop(const ArchiveSeries& series, std::optional<double> fixedTop)
{
    if (fixedTop)
        return axisTop(*fixedTop);
    // Only slot 1 sets the automatic limit; a farther flash in another slot lies above it.
    return series.largestDistance ? axisTop(kmOfHundredths(*series.largestDistance) + 5) : emptyWindowTop;
}

} // namespace kep
