// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/instant.h"

#include <chrono>

namespace kep {

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

void appendTwoDigits(QString& out, int value)
{
    out += QChar(u'0' + value / 10 % 10);
    out += QChar(u'0' + value % 10);
}

} // namespace

std::optional<Instant> instantOf(const CalendarTime& t)
{
    const auto second = secondOfDay(t.hour, t.minute, t.second);
    if (!second || t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31)
        return std::nullopt;
    const year_month_day date{std::chrono::year{t.year}, std::chrono::month(static_cast<unsigned>(t.month)),
                              std::chrono::day(static_cast<unsigned>(t.day))};
    if (!date.ok())
        return std::nullopt;
    const std::int64_t dayNumber = sys_days{date}.time_since_epoch().count();
    return Instant{dayNumber * secondsPerDay + *second};
}

CalendarTime calendarOf(Instant t)
{
    // Floor division, so that instants before 1970 land on the right day.
    std::int64_t dayNumber = t.seconds / secondsPerDay;
    std::int64_t sinceMidnight = t.seconds % secondsPerDay;
    if (sinceMidnight < 0) {
        sinceMidnight += secondsPerDay;
        --dayNumber;
    }
    const year_month_day date{sys_days{days{dayNumber}}};
    return CalendarTime{int(date.year()),
                        int(unsigned(date.month())),
                        int(unsigned(date.day())),
                        int(sinceMidnight / 3600),
                        int(sinceMidnight / 60 % 60),
                        int(sinceMidnight % 60)};
}

QString formatDuration(std::int64_t seconds)
{
    QString out = QString::number(seconds / 3600) + u':';
    appendTwoDigits(out, int(seconds / 60 % 60));
    out += u':';
    appendTwoDigits(out, int(seconds % 60));
    return out;
}

QString formatInstant(Instant t, std::string_view pattern)
{
    const CalendarTime c = calendarOf(t);
    QString out;
    out.reserve(int(pattern.size()) + 8);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            out += QChar::fromLatin1(pattern[i]);
            continue;
        }
        switch (pattern[++i]) {
        case 'Y': out += QString::number(c.year).rightJustified(4, u'0'); break;
        case 'y': appendTwoDigits(out, c.year % 100); break;
        case 'm': appendTwoDigits(out, c.month); break;
        case 'd': appendTwoDigits(out, c.day); break;
        case 'H': appendTwoDigits(out, c.hour); break;
        case 'M': appendTwoDigits(out, c.minute); break;
        case 'S': appendTwoDigits(out, c.second); break;
        default:
            out += u'%';
            out += QChar::fromLatin1(pattern[i]);
        }
    }
    return out;
}

} // namespace kep
