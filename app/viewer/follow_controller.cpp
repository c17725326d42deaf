// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/follow_controller.h"

#include "actions/local_clock.h"
#include "live/present_text.h"

#include <algorithm>

namespace kep {

FollowController::FollowController(BackgroundWork& work, QObject* parent)
    : QObject(parent), rounds_(work), clock_([] { return instantOf(localNow()).value_or(Instant{}); })
{
    rounds_.setClock(clock_);
    connect(&rounds_, &FollowRounds::roundEnded, this, &FollowController::roundEnded);
    connect(&rounds_, &FollowRounds::ticked, this, &FollowController::presentChanged);
}

void FollowController::setClock(std::function<Instant()> clock)
{
    clock_ = std::move(clock);
    rounds_.setClock(clock_);
}

bool FollowController::endsNow(Instant end) const
{
    return endsAtPresent(end, clock_());
}

void FollowController::start(const QString& folder, const TextEncoding& encoding, const SafetyRule& rule,
                             const TrackRule& track, TimeRange window, int roundSeconds)
{
    stop();
    end_ = window.to;
    // Following the same folder again (another rule, window or Follow off and
    // on) tells only what changed since: a stop running is not told anew.
    if (folder != eventsFolder_) {
        events_ = {};
        eventsFolder_ = folder;
    }
    // The first round reads the whole window again, off the window's thread.
    rounds_.start(folder, encoding, rule, track, window.from, roundSeconds);
}

void FollowController::stop()
{
    rounds_.stop();
    present_.reset();
    if (!notes_.isEmpty()) {
        notes_.clear();
        emit notesChanged();
    }
}

QString FollowController::presentLine() const
{
    if (!present_)
        return {};
    QString text = presentTextWithTrack(*present_, clock_());
    for (const QString& note : notes_)
        text += QStringLiteral("\nnote: ") + note;
    return text;
}

std::optional<StopState> FollowController::presentState() const
{
    return present_ ? std::optional(present_->state) : std::nullopt;
}

std::optional<PublishedState> FollowController::presentWord() const
{
    return present_ ? std::optional(publishedStateOf(*present_)) : std::nullopt;
}

void FollowController::roundEnded(const FollowRound& round)
{
    if (held_)
        return;
    if (!round.failure.isEmpty()) {
        emit failed(round.failure);
        return;
    }
    const FollowLook& look = round.look;
    if (look.notes != notes_) {
        notes_ = look.notes;
        emit notesChanged();
    }
    present_ = look.present;
    for (const PresentEvent event : events_.take(look.present))
        emit presentEvent(event, look.present);
    emit presentChanged();
    // The window follows the files as they are, and the time passing at least a minute at a time.
    if (look.changed || look.end.seconds - end_.seconds >= 60) {
        end_ = std::max(end_, look.end);
        emit grown(look.changed ? look.readings : nullptr, look.end);
    }
    emit roundShown();
}

} // namespace kep
