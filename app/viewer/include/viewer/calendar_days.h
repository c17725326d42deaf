// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calendar's days as assistive tools read them. Qt tells a day of its
// calendar by its number alone ("6"); here each day reads as the tooltip
// its date is given ("Thursday 6 March 2014: a day file"), on the bus as
// the day cell's accessible name, and the focused day is announced as the
// keys move it.

namespace kep {

// From now on the days of every calendar read as their tooltips (the
// accessible interface of the calendar's table of days); once is enough.
void readCalendarDaysByTheirTips();

} // namespace kep
