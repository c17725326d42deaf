// SPDX-License-Identifier: GPL-3.0-or-later
// The storm and coverage report as an action: after the common front part,
// read with both the warning and the flash fields, the report file.

#include "action_steps.h"

#include "actions/status_messages.h"
#include "archive/failure.h"
#include "output/output_guard.h"
#include "report/storm_report_file.h"

namespace kep {

Outcome reportSteps(ActionRun& run, const WindowReadings& window)
{
    const PlotOptions options = *run.options();
    StormReport report = countStorm(*window.series, window.t_start, window.t_end, options.safety);
    try {
        const QString path = stormReportPath(window.Olocval, window.t_start);
        keepOffArchive(path, window.Ilocval);
        writeStormReportFile(report, path);
    } catch (const Failure& failure) {
        return saveDenied(run, failure, window.Olocval);
    }
    run.status.show(messages::reportComplete(report.dayCount()));
    run.result.report = std::move(report);
    return Outcome::Succeeded;
}

} // namespace kep
