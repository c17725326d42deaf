// SPDX-License-Identifier: GPL-3.0-or-later
#include "time_axis.h"

#include "charts/chart_style.h"
#include "charts/date_ticker.h"

namespace kep {

namespace {

// The band as the axis's room spaces it. Only band 1's spacing depends on
// the room. The plot's width does not depend on the time labels, which take
// height beneath it, so one layout pass with any ticks measures it.
DateAxisBand bandForRoom(QCPAxis& axis, const DateAxisBand& band, Instant t_start, Instant t_end)
{
    if (band.number != 1)
        return band;
    layOutPlot(*axis.parentPlot());
    // Vertical labels: each is one line of the tick font across the axis.
    const double labelPixels = QFontMetricsF(axis.tickLabelFont()).height();
    return spacedForRoom(band, t_end.seconds - t_start.seconds, axis.axisRect()->width(), labelPixels);
}

} // namespace

void applyDateAxisBand(QCPAxis& axis, const DateAxisBand& band, Instant t_start, Instant t_end, DayMarks dayMarks)
{
    axis.setRange(static_cast<double>(t_start.seconds), static_cast<double>(t_end.seconds));
    auto ticker = QSharedPointer<DateTicker>::create(bandForRoom(axis, band, t_start, t_end));
    ticker->setDayMarks(dayMarks);
    axis.setTicker(ticker);
    // Negative angles turn counter-clockwise: the labels read from bottom to top.
    axis.setTickLabelRotation(-90);
    axis.setLabel(dateAxisTitle(band, t_start));
}

void applyScreenDateAxis(QCPAxis& axis, const DateAxisBand& band, Instant from, Instant to)
{
    axis.setRange(static_cast<double>(from.seconds), static_cast<double>(to.seconds));
    axis.setTicker(QSharedPointer<ScreenDateTicker>::create(band, axis));
    axis.setTickLabelRotation(0);
    axis.setLabel(screenDateAxisTitle(band, from, to));
}

// The range is copied but the ticker object is shared. `leader` must therefore be set up first,
// and a later setRange or setTicker on it does not reach `follower`. Only labels and title are
// switched off; the ticks stay in line.
void shareTimeAxis(QCPAxis& follower, const QCPAxis& leader)
{
    follower.setRange(leader.range());
    follower.setTicker(leader.ticker());
    follower.setTickLabels(false);
    follower.setLabel(QString());
}

} // namespace kep
