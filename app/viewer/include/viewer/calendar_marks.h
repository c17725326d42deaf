// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window chooser's calendar marks: the days with a day file in
// bold, the days the window touches in colour, and each day's tooltip
// telling both in words.

#include "archive/instant.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <set>

class QCalendarWidget;

namespace kep {

// The date of a day number (archive/instant.h), and back; nothing for a date no instant has.
QDate dateOfDay(std::int64_t day);
std::optional<std::int64_t> dayOfDate(QDate date);

// The days the day files of `folder` are named after; none when it cannot be listed.
std::set<std::int64_t> daysOfDayFiles(const QString& folder);

// Marks `days` (with a day file) and those `shown` touches on `calendar`,
// its days shown read as their tooltips.
void markCalendarDays(QCalendarWidget& calendar, const std::set<std::int64_t>& days, TimeWindow shown);

} // namespace kep
