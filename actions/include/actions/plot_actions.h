// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The actions: "Plot warnings" (plotW), "Plot flashes" (plotF) and the storm
// report, each on a typed request or on the form's fields.

#include "chart_interface/chart_maker.h"
#include "chart_interface/drawn_chart.h"
#include "form.h"
#include "plot_request.h"

#include "actions/local_clock.h"
#include "archive/record_reader.h"
#include "archive/text_encoding.h"
#include "report/storm_report.h"
#include "safety/safety_log.h"
#include "safety/safety_record.h"

#include <QByteArray>

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kep {

enum class ActionKind {
    Warnings,  // "Plot warnings": the warnings chart
    Flashes,   // "Plot flashes": the flash distance chart and the flash detail file
    Report,    // the storm and coverage report
    FlashMap,  // the flash map
    Safety,    // the lightning safety log
    View,      // the storm viewer's reading: every column, from the safety rule's wait before the window; writes nothing
};

enum class Outcome {
    Succeeded,   // ended on a success message
    Refused,     // ended on one of the fixed failure messages
    Failed,      // unexpected failure: the status keeps its last progress message
};

struct ActionResult {
    Outcome outcome = Outcome::Succeeded;
    QString reason;     // for Failed: what went wrong, with file, line and field where known
    QStringList notes;  // for the user besides the status: why a file was not written, or how it was
    std::optional<DrawnChart> drawn;    // a chart action's success: the chart, its readings and its file
    std::optional<StormReport> report;  // the report's success: the report written
    std::optional<SafetyRecord> safety;  // the safety log's success: the record written
    SharedSeries readings;              // the viewer's reading's success: the window's readings, every column
    bool cancelled = false;             // the tools' watch stopped the reading: Refused, without a message of its own
};

// The local date and time now, to the second (actions/local_clock.h).
using LocalClock = std::function<CalendarTime()>;
// The printed safety log of a record whose archive folder is the text
// given, as the bytes of a PDF file; throws Failure when it cannot be made.
using SafetyLogPrinter = std::function<QByteArray(const SafetyRecord& record, const QString& Ilocval)>;

// What the actions use besides their request.
struct ActionTools {
    ChartMaker* charts;         // draws the charts; the report needs none
    TextEncoding encoding;      // archive lines are decoded with it
    ReadWatch* watch = nullptr;  // told of the reading's progress, and may stop it between files
    // Read once per action: the day file of its day may still be being written.
    LocalClock clock = localNow;
    SafetyLogPrinter printSafetyLog = {};  // the safety log's PDF, when its options ask for one
};

// Runs `kind` on a typed request: from "Searching for CSV files" on, with
// the messages of the form's path. The storm viewer's reading (View) needs
// only the archive folder. An unexpected failure ends the action
// where it happens: the status keeps its last progress message and the
// reason is returned, for the window and the batch command to show.
ActionResult runAction(ActionKind kind, const PlotRequest& request, StatusSink& status, const ActionTools& tools);

// The options of an action on the form's path, read when the action's chart
// is drawn; nothing when the fixed range text is no finite number.
using OptionsSource = std::function<std::optional<PlotOptions>()>;

// The options the form's fields hold for `kind`, read at the call.
OptionsSource formOptions(const Form& form, ActionKind kind);

// Runs `kind` on the form's fields as typed: the folders, read once at the
// start, and the ten date fields, each checked with its message after the
// archive folder is scanned; the options from `options`. `form` is read as
// each step runs, so typing during the action's status changes counts.
ActionResult runFormAction(ActionKind kind, const Form& form, const OptionsSource& options, StatusSink& status,
                           const ActionTools& tools);

// What the window's buttons use: the live form, the charts, and where the
// settings are stored at the end of an action (nothing: not stored).
struct ActionContext {
    FormHost& host;
    ChartMaker& charts;
    TextEncoding encoding;
    std::optional<QString> settingsPath;
    LocalClock clock = localNow;  // as ActionTools::clock
};

// The window's actions: runFormAction on the host's form and options, on the
// status line of their side, storing the settings as their rules say.
ActionResult plotW(ActionContext& context);
ActionResult plotF(ActionContext& context);

// The action a status line of the window belongs to.
constexpr ActionKind actionOf(Side side)
{
    return side == Side::W ? ActionKind::Warnings : ActionKind::Flashes;
}

// The action's name: "Plot warnings" and "Plot flashes", as their buttons
// show it; "Storm report", "Flash map", "Safety log", "Reading".
QString actionName(ActionKind kind);

// An unexpected failure in one line: the action's name, " failed: " and the reason.
QString failureLine(ActionKind kind, const QString& reason);

// What the window and the batch command print on standard error after an
// action, one line each: its notes after "note: ", then for an unexpected
// failure its failure line.
QStringList standardErrorLines(ActionKind kind, const ActionResult& result);

} // namespace kep
