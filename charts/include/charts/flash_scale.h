#pragma once
// The flash chart's counts and distance limits, from the series and the range options.

#include "chart_interface/chart_maker.h"
#include "archive/archive_series.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kep {

struct FlashScale {
    std::int64_t total_flashes = 0;          // non-zero distances over the four slots
    std::int64_t total_plotted_flashes = 0;  // those strictly below the fixed range, if any
    double yLower = 0;                       // distance axis limits in km
    double yUpper = 0;
};

// The four slot distance columns in slot order (hundredths of a km, 0: no
// flash). Throws when a column does not hold one value per reading.
std::array<const std::vector<double>*, 4> flashSlots(const ArchiveSeries& series);

// Nothing when the range is fixed (`maxrange` 1) and `maxrangeval` reads as
// no finite number: the chart is then not drawn.
std::optional<FlashScale> flashScale(const ArchiveSeries& series, const FlashChartOptions& options);

} // namespace kep
