#pragma once
// The two plot actions: "Plot warnings" (plotW) and "Plot flashes" (plotF).

#include "chart_maker.h"
#include "form.h"

#include "archive/text_encoding.h"

#include <QString>

namespace kep {

enum class Outcome {
    Succeeded,   // ended on a success message
    Refused,     // ended on one of the fixed failure messages
    Failed,      // unexpected failure: the status keeps its last progress message
};

struct ActionResult {
    Outcome outcome = Outcome::Succeeded;
    QString reason;  // for Failed: what went wrong, with file, line and field where known
};

// What the actions use besides the form.
struct ActionContext {
    FormHost& host;
    ChartMaker& charts;
    TextEncoding encoding;
    QString settingsPath = QStringLiteral("lastconfig.npy");
};

ActionResult plotW(ActionContext& context);
ActionResult plotF(ActionContext& context);

} // namespace kep
