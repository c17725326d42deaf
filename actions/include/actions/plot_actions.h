// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two plot actions: "Plot warnings" (plotW) and "Plot flashes" (plotF).

#include "chart_interface/chart_maker.h"
#include "chart_interface/drawn_chart.h"
#include "form.h"

#include "archive/text_encoding.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kep {

enum class Outcome {
    Succeeded,   // ended on a success message
    Refused,     // ended on one of the fixed failure messages
    Failed,      // unexpected failure: the status keeps its last progress message
};

struct ActionResult {
    Outcome outcome = Outcome::Succeeded;
    QString reason;     // for Failed: what went wrong, with file, line and field where known
    QStringList notes;  // for the user besides the status: why a chart file was not written, or how it was
    std::optional<DrawnChart> drawn;  // for Succeeded: the chart, its readings and its file
};

// What the actions use besides the form.
struct ActionContext {
    FormHost& host;
    ChartMaker& charts;
    TextEncoding encoding;
    // Where the settings are stored at the end of an action; nothing: not stored.
    std::optional<QString> settingsPath;
};

// Each runs its numbered steps in order on the live form and reports through
// the status line of its side. An unexpected failure ends the action where it
// happens: the status keeps its last progress message and the reason is
// returned, for the window and the batch command to show.
ActionResult plotW(ActionContext& context);
ActionResult plotF(ActionContext& context);

// A chart file's name without its extension: "KEP5XX_warning_flags_" or
// "KEP5XX_csv_flashes_with_time_", then the day `t_start` as DD-MM-YYYY.
QString chartFileStem(ChartKind kind, Instant t_start);

// The action's name, as its button shows it: "Plot warnings" or "Plot
// flashes"; "Storm report" for the report, which has no button here.
QString actionName(Side side);

// An unexpected failure in one line: the action's name, " failed: " and the reason.
QString failureLine(Side side, const QString& reason);

// What the window and the batch command print on standard error after an
// action, one line each: its notes, then for an unexpected failure its failure line.
QStringList standardErrorLines(Side side, const ActionResult& result);

} // namespace kep
