// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kep-plot watch, one round at a time: read what the detector appended, and
// when something was, write the charts and the safety log of the window that
// runs to now again; write the present every round. The clock and the pauses
// between rounds are the caller's.

#include "batch/batch_options.h"

#include "chart_interface/chart_maker.h"
#include "live/live_follow.h"
#include "live/present_events.h"
#include "live/published_state.h"
#include "live_hook/change_command.h"
#include "live_publish/present_publisher.h"
#include "safety/safety_log.h"

#include "archive/instant.h"
#include "archive/text_encoding.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kep {

// What a round did and has to say.
struct WatchRound {
    bool redrawn = false;  // readings came or went: the charts and the safety log were written again
    // A line for standard output when readings came or went or the present
    // changed from clear, approaching, stop or unverified to another; empty otherwise.
    QString statusLine;
    // For standard error: what could not be read or written, each once while
    // it lasts.
    QStringList notes;
    bool stopped = false;  // a stop was asked for after a file was written: the round ended there
    std::vector<PresentEvent> events;  // the changes of the present this round told of
};

// The file a live chart of `kind` is written to (output/output_names.h).
LiveOutput liveOutputOf(ChartKind kind);

class LiveWatch {
public:
    // `Ilocval` and `Olocval` as typed; `rule` checked as the safety log
    // checks it, options.track as the storm's track does. `publishers` (the
    // server, the MQTT client) and `onChange` (the --on-change command, or
    // none) outlive the watch.
    LiveWatch(const QString& Ilocval, QString Olocval, const WatchOptions& options, const SafetyRule& rule,
              ChartMaker& charts, const TextEncoding& encoding, std::vector<PresentPublisher*> publishers = {},
              ChangeCommand* onChange = nullptr);

    // One round at `now` on the local clock. `stopAsked` is called after each
    // file is written; when it says yes, the round ends there. `settle`
    // pauses the round when a day file was read again from its start
    // (live/live_follow.h): while that file still grows, the round writes
    // nothing and the files of the round before stand. A round that was not
    // stopped hands the present to each publisher after the status file,
    // also when that file could not be written; then each change of the
    // present (live/present_events.h) is appended to the events file and
    // handed to the --on-change command, which runs beside the rounds.
    WatchRound round(Instant now, const std::function<bool()>& stopAsked, const std::function<void()>& settle = {});

private:
    // Writes each output of the window; false when a stop was asked for.
    bool redraw(Instant t_start, Instant t_end, const std::function<bool()>& stopAsked, QStringList& notes);
    void drawChart(ChartKind kind, const LiveSeries& readings, Instant t_start, Instant t_end, QStringList& notes);
    void tell(const std::vector<PresentEvent>& events, const PresentState& present, QStringList& notes);

    QString Ilocval_;
    QString Olocval_;
    WatchOptions options_;
    SafetyRule rule_;
    ChartMaker& charts_;
    std::vector<PresentPublisher*> publishers_;
    ChangeCommand* onChange_;
    LiveFollow follow_;
    PresentEvents events_;
    std::optional<PublishedState> lastState_;
    QStringList lastNotes_;
};

} // namespace kep
