#include "charts/flash_scale.h"

#include "archive/text_numbers.h"

#include <stdexcept>

namespace kep {

namespace {

// Distance axis of a window without any reading, in automatic range: as if it
// held one reading without a flash (0 km + 5). The series cannot give the
// largest distance then, and an empty chart is more use than no chart.
constexpr double emptyWindowTop = 5;

// Distance axis top when the rule gives 0 or less (a fixed range of 0 or
// below, or only negative distances): the limits would be empty or reversed,
// so a 1 km axis is drawn instead. Counts do not depend on it.
constexpr double degenerateTop = 1;

double axisTop(double top)
{
    return top > 0 ? top : degenerateTop;
}

} // namespace

std::array<const std::vector<double>*, 4> flashSlots(const ArchiveSeries& series)
{
    const std::array<const std::vector<double>*, 4> columns{&series.distance, &series.distance2, &series.distance3,
                                                          &series.distance4};
    for (const std::vector<double>* slot : columns) {
        if (slot->size() != series.size())
            throw std::invalid_argument("The flash chart needs the four flash distances of every reading.");
    }
    return columns;
}

std::optional<FlashScale> flashScale(const ArchiveSeries& series, const FlashChartOptions& options)
{
    std::optional<double> fixedRange;
    if (options.maxrange == 1) {
        fixedRange = parseReal(options.maxrangeval.toStdString());
        if (!fixedRange)
            return std::nullopt;
    }

    FlashScale scale;
    for (const std::vector<double>* slot : flashSlots(series)) {
        for (const double distance : *slot) {
            if (distance == 0)
                continue;
            ++scale.total_flashes;
            if (!fixedRange || distance / 100 < *fixedRange)
                ++scale.total_plotted_flashes;
        }
    }

    // Only slot 1 sets the automatic limit; a farther flash in another slot lies above it.
    scale.yUpper = fixedRange ? axisTop(*fixedRange)
                              : series.largestDistance ? axisTop(*series.largestDistance / 100 + 5) : emptyWindowTop;
    return scale;
}

} // namespace kep
