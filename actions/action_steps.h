// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the actions' steps share: one run's context, the common front part in
// its two forms, and each action's own steps after it.

#include "actions/plot_actions.h"

#include "archive/failure.h"
#include "archive/instant.h"
#include "archive/record_reader.h"

#include <QString>

#include <functional>
#include <optional>

namespace kep {

// One run of an action.
struct ActionRun {
    StatusSink& status;
    const ActionTools& tools;
    ActionResult& result;
    OptionsSource options;               // read when the action's chart is drawn
    std::function<void()> storeSettings;  // the window's settings store; does nothing elsewhere
    ColumnSet columns;                    // the fields the action converts
    // Where the action's reading starts for a window starting at `t_start`.
    std::function<Instant(Instant t_start)> readingFrom;
    // Told of the reading's progress, and asked between files whether to go on; none: the read goes on.
    ReadWatch* watch = nullptr;
    bool cancelled = false;  // the watch stopped the reading
};

// What the front part hands to an action's own steps.
struct WindowReadings {
    QString Ilocval;
    QString Olocval;
    Instant t_start;
    Instant t_end;
    SharedSeries series;  // from run.readingFrom(t_start) to t_end
};

// Steps 1 to 9 on a typed request: its folders, its candidates, the order of
// its window, then the files of the window and their readings with the
// action's fields. What the readings hold that the user should hear of goes
// to the notes. Nothing when a check ended the action with its message;
// throws Failure on an unexpected failure.
std::optional<WindowReadings> readRequest(ActionRun& run, const PlotRequest& request);

// Steps 1 to 9 on the form: the folders read once, here; the candidates;
// then the ten date fields, each checked with its message; then as above.
std::optional<WindowReadings> readForm(ActionRun& run, const Form& form);

// Steps 1 to 9 for a reader that writes nothing: only the archive folder
// must be given (it stands for the output folder too); then as readRequest.
std::optional<WindowReadings> readArchiveWindow(ActionRun& run, const QString& Ilocval, const TimeWindow& window);

// Each action's steps after the front part, ending on its last message.
Outcome warningsSteps(ActionRun& run, const WindowReadings& window);
Outcome flashesSteps(ActionRun& run, const WindowReadings& window);
Outcome flashMapSteps(ActionRun& run, const WindowReadings& window);
Outcome reportSteps(ActionRun& run, const WindowReadings& window);
Outcome safetySteps(ActionRun& run, const WindowReadings& window);

// Ends an action whose file in the folder `Olocval` could not be written:
// the reason and what is wrong with the folder go to the notes, and the
// status is "Plot save denied. Check folder permissions".
Outcome saveDenied(ActionRun& run, const Failure& reason, const QString& Olocval);

} // namespace kep
