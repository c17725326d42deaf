// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/storm_report_action.h"

#include "action_steps.h"

#include "actions/status_messages.h"
#include "archive/failure.h"
#include "report/storm_report_file.h"

namespace kep {

StormReportResult stormReport(ActionContext& context, int gapMinutes)
{
    std::optional<StormReport> written;
    const ActionResult action = runAction(context, Side::R, [&](Status& status, ActionResult& result) {
        const auto window = frontPart(context, status, ColumnSet::Both);
        if (!window)
            return Outcome::Refused;
        StormReport report = countStorm(*window->series, window->t_start, window->t_end, gapMinutes);
        try {
            writeStormReportFile(report, stormReportPath(window->Olocval, window->t_start));
        } catch (const Failure& failure) {
            result.notes.append(QString::fromStdString(failure.what()));
            status.set(messages::saveDenied);
            return Outcome::Refused;
        }
        status.set(messages::reportComplete(report.dayCount()));
        written = std::move(report);
        return Outcome::Succeeded;
    });
    return {action, std::move(written)};
}

} // namespace kep
