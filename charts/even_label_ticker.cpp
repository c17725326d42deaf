// SPDX-License-Identifier: GPL-3.0-or-later
#include "even_label_ticker.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kep {

namespace {

// Plain digits below this magnitude (a double holds 15 significant digits
// exactly) and for steps of at least this size.
constexpr double largestPlain = 1e15;
constexpr double finestPlainStep = 1e-6;

// The fewest decimals (up to 15) that write `step` exactly enough to tell
// neighbouring ticks apart: 2.5 needs 1, 200000 needs 0.
int decimalsOf(double step)
{
    for (int decimals = 0; decimals < 15; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) <= 1e-6 * scaled)
            return decimals;
    }
    return 15;
}

// `step` to 12 significant digits: QCustomPlot makes it a mantissa of 1,
// 2, 2.5 or 5 times a power of ten that the C library's pow computes, which
// may miss the nearest double by a unit in the last place (Windows' does),
// and then a tick at the end of the range would fall just beyond it.
double cleanStep(double step)
{
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, step, std::chars_format::scientific, 11);
    double clean = step;
    std::from_chars(digits, written.ptr, clean);
    return clean;
}

} // namespace

double EvenLabelTicker::getTickStep(const QCPRange& range)
{
    step_ = cleanStep(QCPAxisTicker::getTickStep(range));
    largest_ = std::max(std::abs(range.lower), std::abs(range.upper));
    return step_;
}

QString EvenLabelTicker::getTickLabel(double tick, const QLocale& locale, QChar, int)
{
    // Summing steps can leave -0 or a last-digit error, which the fixed decimals round away.
    if (std::abs(tick) < step_ / 2)
        tick = 0;
    if (largest_ < largestPlain && step_ >= finestPlainStep)
        return locale.toString(tick, 'f', decimalsOf(step_));
    const double unit = std::pow(10.0, std::floor(std::log10(largest_)));
    return locale.toString(tick, 'e', decimalsOf(step_ / unit));
}

} // namespace kep
