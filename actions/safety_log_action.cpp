// SPDX-License-Identifier: GPL-3.0-or-later
// The lightning safety log as an action: after the common front part, read
// with both the warning and the flash fields from the wait before the
// window's start, the two files of stop episodes and warning periods.

#include "action_steps.h"

#include "actions/status_messages.h"
#include "archive/failure.h"
#include "output/output_guard.h"
#include "safety/safety_log_files.h"

namespace kep {

Outcome safetySteps(ActionRun& run, const WindowReadings& window)
{
    const PlotOptions options = *run.options();
    SafetyLog log = safetyLog(*window.series, window.t_start, window.t_end, options.safety);
    try {
        for (const QString& path : {stopEpisodesPath(window.Olocval, window.t_start),
                                    warningPeriodsPath(window.Olocval, window.t_start)})
            keepOffArchive(path, window.Ilocval);
        writeSafetyLogFiles(log, window.Olocval, window.t_start);
    } catch (const Failure& failure) {
        return saveDenied(run, failure, window.Olocval);
    }
    run.status.show(messages::safetyLogComplete(log.episodes.size(), log.periods.size()));
    run.result.safety = std::move(log);
    return Outcome::Succeeded;
}

} // namespace kep
