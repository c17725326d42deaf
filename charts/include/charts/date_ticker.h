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
// spacing apart; windows overlapping in time share their ticks. A band
// spaced in months has its ticks on the 1st of the months that are whole
// multiples of its spacing counted from January of year 0, at 00:00.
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

    // How the labels of bands 5 to 9 tell the day of the labelled ticks;
    // counted among the labelled ticks only.
    void setDayMarks(DayMarks dayMarks) { dayMarks_ = dayMarks; }

protected:
    const DateAxisBand& band() const { return band_; }
    void setLabelStride(int labelStride) { labelStride_ = labelStride; }

private:
    DateAxisBand band_;
    int labelStride_;  // 1 or more
    DayMarks dayMarks_ = DayMarks::none;
};

// The ticker of a time axis as a window shows it, the labels upright: as
// many labels as the axis has room for (the stride chosen from the axis's
// width as last laid out, and in bands 5 to 9 one that divides a day, so
// that midnight is always labelled), with the day marks.
class ScreenDateTicker : public DateTicker {
public:
    // `axis` is the axis the ticker labels, which outlives it.
    ScreenDateTicker(const DateAxisBand& band, const QCPAxis& axis);

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;

private:
    const QCPAxis& axis_;
};

// The fewest labels' stride that leaves each label `labelPitch` pixels on an
// axis `axisPixels` long showing `spanSeconds`: in bands 5 to 9 a divisor of
// the ticks of a day, in the others any whole number.
int screenLabelStride(const DateAxisBand& band, double spanSeconds, double axisPixels, double labelPitch);

} // namespace kep
