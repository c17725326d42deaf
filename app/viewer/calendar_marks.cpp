// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/calendar_marks.h"

#include "archive/selection.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QTextCharFormat>

#include <exception>

namespace kep {

namespace {

// A range longer than this many days is highlighted only at its ends.
constexpr std::int64_t longestHighlight = 1000;

// "Thursday 6 March 2014", in the words of the viewer's other texts.
QString dayName(QDate date)
{
    return QLocale::c().toString(date, QStringLiteral("dddd d MMMM yyyy"));
}

} // namespace

QDate dateOfDay(std::int64_t day)
{
    const CalendarTime c = calendarOf(Instant{day * secondsPerDay});
    return QDate(c.year, c.month, c.day);
}

std::optional<std::int64_t> dayOfDate(QDate date)
{
    const auto midnight = instantOf({date.year(), date.month(), date.day(), 0, 0, 0});
    return midnight ? std::optional(dayNumberOf(*midnight)) : std::nullopt;
}

std::set<std::int64_t> daysOfDayFiles(const QString& folder)
{
    std::set<std::int64_t> days;
    try {
        const Candidates candidates = scanCandidates(folder + u'/');
        for (const QString& key : candidates.keyTexts) {
            const QDate date(2000 + key.left(2).toInt(), key.mid(2, 2).toInt(), key.mid(4, 2).toInt());
            if (key.size() == 6 && date.isValid())
                days.insert(*dayOfDate(date));
        }
    } catch (const std::exception&) {
        // A folder that cannot be listed marks no day; reading it says why.
    }
    return days;
}

void markCalendarDays(QCalendarWidget& calendar, const std::set<std::int64_t>& days, TimeWindow shown)
{
    calendar.setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat withFile;
    withFile.setFontWeight(QFont::Bold);
    withFile.setForeground(QColor(0x00, 0x60, 0x20));
    for (const std::int64_t day : days)
        calendar.setDateTextFormat(dateOfDay(day), withFile);
    // The days the window touches.
    const bool some = shown.t_start < shown.t_end;
    const std::int64_t first = dayNumberOf(shown.t_start);
    const std::int64_t last = some ? dayNumberOf(Instant{shown.t_end.seconds - 1}) : first - 1;
    for (std::int64_t day = first; day <= last; ++day) {
        if (last - first > longestHighlight && day != first && day != last)
            continue;
        QTextCharFormat inWindow = calendar.dateTextFormat(dateOfDay(day));
        inWindow.setBackground(QColor(0xCC, 0xE0, 0xFF));
        calendar.setDateTextFormat(dateOfDay(day), inWindow);
    }
    // Every day of the page tells in words what the bold and the colour show.
    const QDate firstOfMonth(calendar.yearShown(), calendar.monthShown(), 1);
    for (int offset = -7; offset < 42; ++offset) {
        const QDate date = firstOfMonth.addDays(offset);
        const std::optional<std::int64_t> day = dayOfDate(date);
        if (!day)
            continue;
        QTextCharFormat told = calendar.dateTextFormat(date);
        const QString file = days.contains(*day) ? QStringLiteral(": a day file") : QStringLiteral(": no day file");
        told.setToolTip(dayName(date) + file
                        + (*day >= first && *day <= last ? QStringLiteral(", in the window") : QString()));
        calendar.setDateTextFormat(date, told);
    }
}

} // namespace kep
