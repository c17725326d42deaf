// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Follow for the storm viewer, without the window: whether a window is
// followed, the rounds over it (follow_rounds.h), and what each round brings
// for the window to show: the present and its countdown, what the round
// could not read, and the window grown to the present. The window connects
// to it and shows what it tells.

#include "viewer/background_work.h"
#include "viewer/follow_rounds.h"
#include "viewer/visible_range.h"

#include "archive/archive_series.h"
#include "archive/instant.h"
#include "archive/text_encoding.h"
#include "live/present_events.h"
#include "live/present_state.h"
#include "live/published_state.h"
#include "safety/safety_log.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kep {

class FollowController : public QObject {
    Q_OBJECT

public:
    // Looks as steps of `work`.
    explicit FollowController(BackgroundWork& work, QObject* parent = nullptr);

    // The clock the rounds read and the present counts down by; this
    // computer's local clock unless a test sets another.
    void setClock(std::function<Instant()> clock);
    // What paces the rounds (follow_rounds.h): timers unless a test sets another.
    void setPacer(std::unique_ptr<FollowPacer> pacer) { rounds_.setPacer(std::move(pacer)); }

    // Whether a window ending at `end` ends at the present minute: Follow is on for it.
    bool endsNow(Instant end) const;

    // Follows `folder` for `window`, read with every column by `rule`, the
    // storm's track and the approach alarm by `track`, a round every
    // `roundSeconds`, the first at once; what was followed before is stopped.
    void start(const QString& folder, const TextEncoding& encoding, const SafetyRule& rule, const TrackRule& track,
               TimeRange window, int roundSeconds);
    // No more rounds; the present and the notes are forgotten.
    void stop();
    bool running() const { return rounds_.running(); }
    // While held (another window is being read), what rounds bring is dropped.
    void setHeld(bool held) { held_ = held; }

    // The present of the last round and its track told at the clock's now
    // (presentTextWithTrack), with the round's notes beneath, one "note: "
    // line each; empty before the first round.
    QString presentLine() const;
    std::optional<StopState> presentState() const;
    // The present of the last round in one word: approaching besides the stop states.
    std::optional<PublishedState> presentWord() const;
    // What the last round could not read or may misread, as kep-plot watch says it.
    const QStringList& notes() const { return notes_; }

signals:
    // The present changed, or a second passed.
    void presentChanged();
    void notesChanged();
    // A round found new readings (`readings`, which replace those shown) or
    // the time passing by a minute (`readings` null): the window now ends at `end`.
    void grown(kep::SharedSeries readings, kep::Instant end);
    // A round failed: why.
    void failed(const QString& reason);
    // A change of the present that reaches people (live/present_events.h),
    // at the round's present; told before presentChanged, in the order they
    // came. The first round of a folder tells its present unless clear.
    void presentEvent(kep::PresentEvent event, const kep::PresentState& present);
    // What a round brought has been told.
    void roundShown();

private:
    void roundEnded(const FollowRound& round);

    FollowRounds rounds_;
    std::function<Instant()> clock_;
    std::optional<PresentState> present_;
    PresentEvents events_;  // of the folder followed, from its first round
    QString eventsFolder_;
    QStringList notes_;
    Instant end_;  // where the window followed ends
    bool held_ = false;
};

} // namespace kep
