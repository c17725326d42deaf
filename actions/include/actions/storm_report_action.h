// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The storm and coverage report as an action of its own, for the batch
// command (and a window of its own): the plot actions' checks and reading,
// then the report file.

#include "actions/plot_actions.h"

#include "report/storm_report.h"

#include <optional>

namespace kep {

struct StormReportResult {
    ActionResult action;
    std::optional<StormReport> report;  // when the file was written
};

// Steps 1 to 9 of the plot actions on the status line Rstatus, converting
// both the warning and the flash fields of every record; then writes the
// report of the window into the output folder and sets "Report complete
// (D days)", D being its rows before the total, or "Plot save denied. Check
// folder permissions" when the file cannot be written (the reason is then a
// note). Gaps are intervals longer than `gapMinutes` (1 to 1440). The
// settings are not stored.
StormReportResult stormReport(ActionContext& context, int gapMinutes);

} // namespace kep
