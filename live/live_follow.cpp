// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_follow.h"

#include <limits>
#include <map>
#include <utility>

namespace kep {

namespace {

constexpr Instant noEnd{std::numeric_limits<std::int64_t>::max()};

// What a second read adds to the first: the notes not said yet, the files as now listed.
void addRound(ReadRound& first, ReadRound&& second)
{
    for (const QString& note : second.notes)
        if (!first.notes.contains(note))
            first.notes.append(note);
    if (second.files)
        first.files = std::move(second.files);
}

// The readings of both sets each file of a look gave, for the track; false when one was read again from its start.
bool takeArrived(LiveTrack& track, const ReadRound& round)
{
    for (const AppendedReadings& appended : round.appended)
        if (appended.fromStart)
            return false;
    for (const AppendedReadings& appended : round.appended)
        track.take(appended.series[1]);
    return true;
}

} // namespace

LiveFollow::LiveFollow(QString folderPath, TextEncoding encoding, const SafetyRule& rule,
                       const std::vector<ColumnSet>& columnSets, const TrackRule& track)
    : reader_(std::move(folderPath), std::move(encoding), columnSets),
      rule_(rule),
      trackRule_(track),
      track_(track, rule.radiusKm)
{
}

LiveUpdate LiveFollow::update(Instant t_start, Instant now, const std::function<void()>& settle)
{
    const Instant from = readingStart(t_start, rule_);
    // The track needs the flashes of the last P minutes, also in a window shorter than that.
    const Instant readFrom = std::min(from, Instant{now.seconds - std::int64_t(trackRule_.trackMinutes) * 60});
    ReadRound round = reader_.read(readFrom, now);
    LiveUpdate update;
    update.changed = readings_.take(round);
    if (!trackAfresh_)
        trackAfresh_ = !takeArrived(track_, round);

    // The bytes of each file read again from its start, as read.
    std::map<QString, std::optional<std::uint64_t>> readAgain;
    for (const AppendedReadings& appended : round.appended)
        if (appended.fromStart)
            readAgain[appended.file] = reader_.lengthRead(appended.file);
    QStringList stillGrowing;
    if (!readAgain.empty()) {
        if (settle)
            settle();
        ReadRound second = reader_.read(readFrom, now);
        update.changed = readings_.take(second) || update.changed;
        if (!trackAfresh_)
            trackAfresh_ = !takeArrived(track_, second);
        for (const AppendedReadings& appended : second.appended)
            if (appended.fromStart && readAgain.contains(appended.file))
                stillGrowing.append(appended.file);
        for (const auto& [name, length] : readAgain) {
            const std::optional<std::uint64_t> after = reader_.lengthRead(name);
            if (length && after && *after > *length && !stillGrowing.contains(name))
                stillGrowing.append(name);
        }
        addRound(round, std::move(second));
    }
    readings_.dropBefore(readFrom);
    // A file gone from the window takes its flashes with it.
    if (round.files) {
        for (const QString& name : lastFiles_)
            trackAfresh_ = trackAfresh_ || !round.files->contains(name);
        lastFiles_ = *round.files;
    }
    update.files = std::move(round.files);
    update.notes = std::move(round.notes);

    update.held = !stillGrowing.isEmpty() && lastPresent_ && !lastHeld_;
    lastHeld_ = update.held;
    if (update.held) {
        for (const QString& name : stillGrowing)
            update.notes.append(name + QStringLiteral(" got shorter or was replaced and is still being written: "
                                                      "what was shown before stands until the next round"));
        changeWithheld_ = changeWithheld_ || update.changed;
        update.changed = false;
        update.present = *lastPresent_;
        return update;
    }
    update.changed = update.changed || changeWithheld_;
    changeWithheld_ = false;
    const LiveSeries kept = readings_.between(from, noEnd);
    update.present = presentState(kept.warnings, kept.both, t_start, now, rule_);
    const Instant trackAt = presentEnd(update.present);
    if (trackAfresh_) {
        track_.restart();
        track_.take(readings_.between(Instant{trackAt.seconds - std::int64_t(trackRule_.trackMinutes) * 60}, noEnd).both);
        trackAfresh_ = false;
    }
    update.alarmChanges = track_.update(trackAt, update.present);
    lastPresent_ = update.present;
    return update;
}

LiveSeries LiveFollow::readings(Instant from, Instant to, LiveSets sets) const
{
    return readings_.between(from, to, sets);
}

SafetyLog LiveFollow::safetyLog(Instant t_start, Instant t_end) const
{
    return kep::safetyLog(readings_.between(readingStart(t_start, rule_), t_end).both, t_start, t_end, rule_);
}

} // namespace kep
