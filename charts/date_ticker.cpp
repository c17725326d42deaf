// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/date_ticker.h"

#include <algorithm>
#include <cmath>
#include <optional>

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

// The bands whose labels show the time alone.
bool timeOnly(const DateAxisBand& band)
{
    return band.number >= 5;
}

// Far beyond the years 1 to 9999 there is no calendar to label (and the
// conversion to whole seconds would overflow).
bool withinCalendar(const QCPRange& range)
{
    constexpr double calendarLimit = 1e13;
    return std::abs(range.lower) < calendarLimit && std::abs(range.upper) < calendarLimit;
}

// Room between two labels, in pixels.
constexpr double labelGap = 12;

// Months from January of year 0 to the month of `t`.
std::int64_t monthNumberOf(Instant t)
{
    const CalendarTime c = calendarOf(t);
    return std::int64_t{c.year} * 12 + (c.month - 1);
}

// 00:00 on the 1st of the month `number` counts from January of year 0;
// nothing outside the years 1 to 9999.
std::optional<Instant> monthStart(std::int64_t number)
{
    return instantOf(CalendarTime{int(number / 12), int(number % 12) + 1, 1, 0, 0, 0});
}

std::vector<Instant> monthTicks(Instant from, Instant to, int months)
{
    std::vector<Instant> ticks;
    std::int64_t number = ceilToMultiple(monthNumberOf(from), months);
    for (std::optional<Instant> t = monthStart(number); t && *t <= to; t = monthStart(number += months)) {
        if (*t >= from)
            ticks.push_back(*t);
    }
    return ticks;
}

// The tick's count of spacings from the start of the band's reckoning.
std::int64_t tickNumberOf(Instant tick, const DateAxisBand& band)
{
    return band.spacingMonths > 0 ? monthNumberOf(tick) / band.spacingMonths : tick.seconds / band.spacingSeconds;
}

} // namespace

std::vector<Instant> dateTicks(Instant from, Instant to, const DateAxisBand& band)
{
    if (band.spacingMonths > 0)
        return monthTicks(from, to, band.spacingMonths);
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
    if (!withinCalendar(range))
        return;
    // Only whole seconds inside the range can carry a tick.
    const Instant from{static_cast<std::int64_t>(std::ceil(range.lower))};
    const Instant to{static_cast<std::int64_t>(std::floor(range.upper))};
    const DayMarks marks = timeOnly(band_) ? dayMarks_ : DayMarks::none;
    std::optional<std::int64_t> lastLabelledDay;
    for (const Instant t : dateTicks(from, to, band_)) {
        ticks.push_back(static_cast<double>(t.seconds));
        if (!tickLabels)
            continue;
        const bool labelled = tickNumberOf(t, band_) % labelStride_ == 0;
        QString label = labelled ? formatInstant(t, band_.labelPattern) : QString();
        if (labelled && lastLabelledDay != dayNumberOf(t)) {
            if (marks == DayMarks::underEachDay)
                label += u'\n' + formatInstant(t, "%d/%m");
            else if (marks == DayMarks::beforeNewDay && lastLabelledDay)
                label = formatInstant(t, "%d/%m ") + label;
        }
        if (labelled)
            lastLabelledDay = dayNumberOf(t);
        tickLabels->push_back(label);
    }
}

int screenLabelStride(const DateAxisBand& band, double spanSeconds, double axisPixels, double labelPitch)
{
    const auto enough = [&](std::int64_t stride) {
        return axisPixels * static_cast<double>(stride * band.spacingSeconds) >= labelPitch * spanSeconds;
    };
    if (timeOnly(band)) {
        const std::int64_t ticksPerDay = secondsPerDay / band.spacingSeconds;
        for (std::int64_t stride = 1; stride < ticksPerDay; ++stride)
            if (ticksPerDay % stride == 0 && enough(stride))
                return int(stride);
        return int(ticksPerDay);
    }
    // Any stride: the fewest labels that fit, counted from the fewest spacings that give room.
    const double wanted = std::ceil(labelPitch * spanSeconds / std::max(1.0, axisPixels)
                                    / static_cast<double>(band.spacingSeconds));
    return int(std::clamp(wanted, 1.0, 1e6));
}

ScreenDateTicker::ScreenDateTicker(const DateAxisBand& band, const QCPAxis& axis) : DateTicker(band), axis_(axis)
{
    setDayMarks(DayMarks::underEachDay);
}

void ScreenDateTicker::generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                                QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels)
{
    if (withinCalendar(range)) {
        // A label as wide as the band's labels are, plus the gap between two.
        const QFontMetricsF metrics(axis_.tickLabelFont());
        const Instant sample{static_cast<std::int64_t>(range.lower)};
        const double labelWidth = std::max(metrics.horizontalAdvance(formatInstant(sample, band().labelPattern)),
                                           metrics.horizontalAdvance(QStringLiteral("00/00")));
        const bool upright = axis_.orientation() == Qt::Horizontal;
        const double pitch = (upright ? labelWidth : 2 * metrics.height()) + labelGap;
        const double pixels = upright ? axis_.axisRect()->width() : axis_.axisRect()->height();
        setLabelStride(screenLabelStride(band(), range.size(), pixels, pitch));
    }
    DateTicker::generate(range, locale, formatChar, precision, ticks, subTicks, tickLabels);
}

} // namespace kep
