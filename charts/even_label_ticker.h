// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Automatic number ticks whose labels share one form.

#include <qcustomplot.h>

namespace kep {

// Ticks evenly spaced as QCustomPlot chooses them, labelled all alike: in
// plain digits with as many decimals as the tick spacing needs (0.0, 2.5,
// 5.0, 7.5, 10.0; 0, 200000, 400000), so that no label of an axis reads as
// another kind of number. Where plain digits would run past 15 digits before
// the point or 6 after it, every label of the axis is in exponent form with
// the same number of decimals (0.0e+00, 5.0e+19, 1.0e+20).
class EvenLabelTicker : public QCPAxisTicker {
protected:
    double getTickStep(const QCPRange& range) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    double step_ = 1;
    double largest_ = 1;  // magnitude of the range's farther end
};

} // namespace kep
