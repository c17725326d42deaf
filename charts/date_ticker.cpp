// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/date_ticker.h"

#include <cmath>

namespace kep {

namespace {

// The smallest multiple of `step` (above 0) that is not below `value`.
std::int64_t ceilToMultiple(std::int64_t value, std::int64_t step)
{
    std::int64_t quotient = value / step;
    if (quotient * step < value)
        ++quotient;
    return quotient * step;
}

} // namespace

std::vector<Instant> dateTicks(Instant from, Instant to, const DateAxisBand& band)
{
    std::vector<Instant> ticks;
    for (std::int64_t t = ceilToMultiple(from.seconds, band.spacingSeconds); t <= to.seconds; t += band.spacingSeconds)
        ticks.push_back(Instant{t});
    return ticks;
}

void DateTicker::generate(const QCPRange& range, const QLocale&, QChar, int, QVector<double>& ticks,
                          QVector<double>* subTicks, QVector<QString>* tickLabels)
{
    ticks.clear();
    if (subTicks)
        subTicks->clear();
    if (tickLabels)
        tickLabels->clear();
    // Far beyond the years 1 to 9999 there is no calendar to label (and the
    // conversion to whole seconds would overflow).
    constexpr double calendarLimit = 1e13;
    if (!(std::abs(range.lower) < calendarLimit && std::abs(range.upper) < calendarLimit))
        return;
    // Only whole seconds inside the range can carry a tick.
    const Instant from{static_cast<std::int64_t>(std::ceil(range.lower))};
    const Instant to{static_cast<std::int64_t>(std::floor(range.upper))};
    for (const Instant t : dateTicks(from, to, band_)) {
        ticks.push_back(static_cast<double>(t.seconds));
        if (tickLabels) {
            const bool labelled = t.seconds / band_.spacingSeconds % labelStride_ == 0;
            tickLabels->push_back(labelled ? formatInstant(t, band_.labelPattern) : QString());
        }
    }
}

} // namespace kep
