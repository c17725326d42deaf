// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/flash_counts.h"

namespace kep {

// Both counts come from one pass over the slots, so the plotted count never exceeds the total.
FlashCounts countFlashes(const ArchiveSeries& series, std::optional<double> fixedTop)
{
    FlashCounts counts;
    for (const std::vector<double>* slot : flashSlots(series)) {
        for (const double distance : *slot) {
            if (distance == 0)
                continue;
            ++counts.total_flashes;
            // Converted first because the top is in km; a NaN distance would count only in the
            // total.
            if (!fixedTop || kmOfHundredths(distance) < *fixedTop)
                ++counts.total_plotted_flashes;
        }
    }
    return counts;
}

} // namespace kep
