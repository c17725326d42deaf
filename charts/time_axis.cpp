// SPDX-License-Identifier: GPL-3.0-or-later
#include "time_axis.h"

#include "charts/date_ticker.h"

namespace kep {

// Each call installs a new ticker, so an axis following this one must go through shareTimeAxis
// again afterwards.
void applyDateAxisBand(QCPAxis& axis, const DateAxisBand& band, Instant t_start, Instant t_end)
{
    axis.setRange(static_cast<double>(t_start.seconds), static_cast<double>(t_end.seconds));
    axis.setTicker(QSharedPointer<DateTicker>::create(band));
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
