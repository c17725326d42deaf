// SPDX-License-Identifier: GPL-3.0-or-later
// The lightning safety log as an action: after the common front part, read
// with both the warning and the flash fields from before the window's start
// (the wait, the track's period and the lead hour), the files of stop
// episodes, warning periods and approach alarms, and the printed log when
// asked for.

#include "action_steps.h"

#include "actions/status_messages.h"
#include "archive/failure.h"
#include "output/output_guard.h"
#include "safety/safety_log_files.h"

namespace kep {

Outcome safetySteps(ActionRun& run, const WindowReadings& window)
{
    const PlotOptions options = *run.options();
    SafetyRecord record = safetyRecord(*window.series, window.t_start, window.t_end, options.safety, options.track);
    std::optional<QByteArray> pdf;
    if (options.printLog) {
        if (!run.tools.printSafetyLog)
            throw Failure("the safety log cannot be printed here");
        pdf = run.tools.printSafetyLog(record, window.Ilocval);
    }
    try {
        for (const QString& path : {stopEpisodesPath(window.Olocval, window.t_start),
                                    warningPeriodsPath(window.Olocval, window.t_start),
                                    approachAlarmsPath(window.Olocval, window.t_start),
                                    safetyLogPdfPath(window.Olocval, window.t_start)})
            keepOffArchive(path, window.Ilocval);
        writeSafetyRecordFiles(record, window.Olocval, window.t_start, pdf);
    } catch (const Failure& failure) {
        return saveDenied(run, failure, window.Olocval);
    }
    run.status.show(messages::safetyLogComplete(record.log.episodes.size(), record.log.periods.size()));
    run.result.safety = std::move(record);
    return Outcome::Succeeded;
}

} // namespace kep
