// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/local_clock.h"

#include <QDateTime>

namespace kep {

// Drops the milliseconds and the time zone.
CalendarTime localNow()
{
    // One reading supplies both parts, so midnight cannot fall between date and time.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return CalendarTime{date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

} // namespace kep
