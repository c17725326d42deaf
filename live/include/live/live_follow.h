// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Following an archive folder while the detector writes it: what a window
// that runs to now needs at each look, the readings for its charts and
// safety log, and the present. The caller owns the clock and the timer.
// kep-plot watch and the storm viewer's Follow both look through it.

#include "live/live_readings.h"
#include "live/live_track.h"
#include "live/present_state.h"

#include "safety/safety_log.h"

#include "archive/incremental_reader.h"
#include "archive/instant.h"
#include "archive/text_encoding.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kep {

// How long a look waits, when a file was read again from its start, before
// it reads it once more to see whether it still grows: a file being copied
// or written anew in place grows many times in that while, a day file the
// detector appends to once a second once at most.
inline constexpr std::chrono::milliseconds rewriteSettle{500};

// One look at the archive.
struct LiveUpdate {
    bool changed = false;               // readings came or went: the charts and the safety log are out of date
    std::optional<QStringList> files;   // the day files read, in reading order; nothing when the folder could not be listed
    QStringList notes;                  // what could not be read, or may be misread (archive/incremental_reader.h)
    PresentState present;
    // The approach alarms raised and ended at this look, as ApproachAlarms
    // gives them; none in a look held.
    std::vector<AlarmChange> alarmChanges;
    // A file read again from its start (cut short, written anew or replaced)
    // still grew while this look read it: what it gave so far is a part.
    // `present` is then that of the look before and `changed` is false; what
    // changed shows at the next look, which is never held. A note says so.
    bool held = false;
};

class LiveFollow {
public:
    // `folderPath` is the archive folder text with "/" appended; `rule` the
    // safety log's R, W and G (checked by presentState: Failure);
    // `columnSets` liveColumnSets, or everyLiveColumnSet for a view of every
    // column; `track` the storm track's P and T (Failure out of their ranges).
    LiveFollow(QString folderPath, TextEncoding encoding, const SafetyRule& rule,
               const std::vector<ColumnSet>& columnSets = liveColumnSets, const TrackRule& track = {});

    // Reads what was appended for the window from `t_start` to `now` (read
    // from W before `t_start`, or P before `now` when that is earlier), drops
    // the readings before that, and works out the present at `now`, with the
    // storm's track and the approach alarm at presentEnd: the tracker is
    // handed the flashes that came (after a file read again from its start or
    // gone from the window, those of the last P minutes kept, afresh), as a
    // pass over the archive hands them (safety/warning_performance.h), so
    // that a look every minute raises the alarms that pass raises.
    // When a file was read again from its start,
    // `settle` (when given) is called, the folder read again, and the look
    // held when that file grew meanwhile. `t_start` must not go back from
    // one look to the next: make a new LiveFollow for another window.
    LiveUpdate update(Instant t_start, Instant now, const std::function<void()>& settle = {});

    // The readings from `from` to `to`, both included, as the record reader
    // would give them: for the charts of that window (the warning set for the
    // warnings chart, both sets for the flash chart and the map), or with
    // every column, when read so, for the storm viewer's views.
    LiveSeries readings(Instant from, Instant to, LiveSets sets = LiveSets::WarningsAndBoth) const;

    // The safety log of the window `t_start` to `t_end`; `t_start` no earlier
    // than that of the last update.
    SafetyLog safetyLog(Instant t_start, Instant t_end) const;

private:
    IncrementalReader reader_;
    LiveReadings readings_;
    SafetyRule rule_;
    TrackRule trackRule_;
    LiveTrack track_;
    bool trackAfresh_ = true;  // the track is to be made again from the readings kept
    QStringList lastFiles_;    // the files of the window at the last look that listed them
    std::optional<PresentState> lastPresent_;  // of the last look not held
    bool lastHeld_ = false;
    bool changeWithheld_ = false;  // a held look's change, for the next look
};

} // namespace kep
