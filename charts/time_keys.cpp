// SPDX-License-Identifier: GPL-3.0-or-later
#include "time_keys.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace kep {

namespace {

// Seconds as an instant, rounded by `round` and held within what an instant can hold.
template <typename Round>
Instant instantOfKey(double seconds, Round round)
{
    // 2^63 as a double; every double below it converts to a 64-bit integer.
    constexpr double limit = 9223372036854775808.0;
    if (seconds >= limit)
        return Instant{std::numeric_limits<std::int64_t>::max()};
    if (seconds < -limit)
        return Instant{std::numeric_limits<std::int64_t>::min()};
    return Instant{static_cast<std::int64_t>(round(seconds))};
}

} // namespace

SharedTimeSpans timeSpansOf(const SharedSeries& series)
{
    struct Held {
        SharedSeries series;
        TimeSpans spans;
    };
    const auto held = std::make_shared<const Held>(Held{series, TimeSpans(series->datelist)});
    return SharedTimeSpans(held, &held->spans);
}

ReadingSpans readingsWithin(const TimeSpans& spans, const QCPRange& keys)
{
    if (std::isnan(keys.lower) || std::isnan(keys.upper))
        return spans.around(Instant{std::numeric_limits<std::int64_t>::min()},
                            Instant{std::numeric_limits<std::int64_t>::max()});
    return spans.around(instantOfKey(keys.lower, [](double s) { return std::floor(s); }),
                        instantOfKey(keys.upper, [](double s) { return std::ceil(s); }));
}

} // namespace kep
