// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Major ticks of the time axis: where they fall and what they read.

#include "date_axis_band.h"

#include "archive/instant.h"

#include <qcustomplot.h>

#include <vector>

namespace kep {

// The instants from `from` to `to` (both included) that are whole multiples
// of the band's spacing counted from 1970-01-01 00:00. Every spacing divides
// a day or is whole days, so the ticks fall at 00:00 for the day bands, on
// the whole hour, minute or second for the others, and always exactly one
// spacing apart; windows overlapping in time share their ticks.
std::vector<Instant> dateTicks(Instant from, Instant to, const DateAxisBand& band);

// Ticker of a time axis whose coordinate is Instant::seconds. Labels follow
// the band's pattern; there are no sub ticks. With a `labelStride` of n, only
// the ticks at whole multiples of n spacings from 1970-01-01 00:00 carry a
// label, so that an axis too short for a label at every tick keeps the ticks
// and the same labels wherever it is panned.
class DateTicker : public QCPAxisTicker {
public:
    explicit DateTicker(const DateAxisBand& band, int labelStride = 1) : band_(band), labelStride_(labelStride) {}

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;

private:
    DateAxisBand band_;
    int labelStride_;  // 1 or more
};

} // namespace kep
