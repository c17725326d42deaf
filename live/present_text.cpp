// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/present_text.h"

#include "archive/bearings.h"
#include "archive/text_numbers.h"

#include <algorithm>
#include <cmath>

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

QString stateText(const PresentState& state, Instant now)
{
    switch (state.state) {
    case StopState::Clear: {
        if (approachRuns(state))
            return "Approach alarm since " + timeText(state.approach->raised, now, "%H:%M:%S");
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

} // namespace

QString presentText(const PresentState& state, Instant now)
{
    return stateText(state, now);
}

QString presentTextWithTrack(const PresentState& state, Instant now)
{
    QString text = stateText(state, now);
    // A silent detector's track is as old as its last reading.
    if (state.track && state.state != StopState::Unverified)
        text += "; " + trackText(*state.track, now);
    return text;
}

QString trackText(const CellTrack& track, Instant now)
{
    const QString where = "from " + QString::fromUtf8(compassPoint(track.bearing)) + " at "
                          + QString::number(std::llround(track.speedKmh)) + " km/h, at "
                          + QString::fromStdString(formatOneDecimal(track.distanceKm)) + " km";
    if (!track.eta)
        return where;
    const std::int64_t left = track.eta->seconds - now.seconds;
    if (left <= 0)
        return "within the radius, " + where;
    QString text = "approaching " + where + " in about "
                   + QString::number(std::max<std::int64_t>(1, std::llround(double(left) / 60))) + " min";
    const std::int64_t plusMinus = std::llround(track.etaPlusMinusMinutes);
    if (track.etaPlusMinusMinutes > 0)
        text += " (plus or minus " + QString::number(std::max<std::int64_t>(1, plusMinus)) + ")";
    return text;
}

} // namespace kep
