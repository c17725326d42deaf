// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/present_text.h"

#include "archive/text_numbers.h"

namespace kep {

namespace {

// `pattern` for a time of the day of `now`, with the date in front for another day.
QString timeText(Instant t, Instant now, const char* pattern)
{
    const QString time = formatInstant(t, pattern);
    return dayNumberOf(t) == dayNumberOf(now) ? time : formatInstant(t, "%Y-%m-%d ") + time;
}

QString twoDigits(std::int64_t n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// "in 17:23", "in 1:02:03"; "due" once it is reached.
QString countdown(Instant to, Instant now)
{
    const std::int64_t left = to.seconds - now.seconds;
    if (left <= 0)
        return QStringLiteral("due");
    const QString minutesAndSeconds = twoDigits(left / 60 % 60) + u':' + twoDigits(left % 60);
    if (left < 3600)
        return "in " + QString::number(left / 60) + u':' + twoDigits(left % 60);
    return "in " + QString::number(left / 3600) + u':' + minutesAndSeconds;
}

QString stopText(const PresentState& state, Instant now)
{
    const StopEpisode& episode = *state.episode;
    return "STOP since " + timeText(episode.start, now, "%H:%M:%S") + ": last close flash "
           + timeText(episode.lastCloseFlash, now, "%H:%M:%S") + ", " + QString::fromStdString(formatShortest(episode.lastKm))
           + " km, bearing " + QString::fromStdString(formatWhole(episode.lastDirection)) + "; all clear at "
           + timeText(*state.allClear, now, "%H:%M:%S") + " (" + countdown(*state.allClear, now) + ")";
}

} // namespace

QString presentText(const PresentState& state, Instant now)
{
    switch (state.state) {
    case StopState::Clear: {
        QString text = QStringLiteral("Clear");
        if (state.since)
            text += " since " + timeText(*state.since, now, "%H:%M:%S");
        if (state.episode && !state.episode->verified)
            text += QStringLiteral(" (the detector was not logging for part of the wait)");
        return text;
    }
    case StopState::Stop: return stopText(state, now);
    case StopState::Unverified: {
        if (!state.lastReading)
            return QStringLiteral("Unverified: no reading");
        QString text = "Unverified: no reading since " + timeText(*state.lastReading, now, "%H:%M:%S");
        // A stop that was running when the readings stopped.
        if (state.episode && *state.allClear > *state.lastReading)
            text += "; " + stopText(state, now);
        return text;
    }
    }
    return {};
}

} // namespace kep
