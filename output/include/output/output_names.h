// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names of every file the tool writes into an output folder: a fixed
// prefix per kind of output, the day the window starts on as DD-MM-YYYY and
// the extension. Only that day is in the name, so a later window starting on
// the same day replaces the earlier file of the same kind and format.

#include "archive/instant.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace kep {

enum class OutputFile {
    WarningsChart,   // "KEP5XX_warning_flags_"
    FlashesChart,    // "KEP5XX_csv_flashes_with_time_"
    FlashDetail,     // "KEP5XX CSV extracted flashes "
    StormReport,     // "KEP5XX_storm_report_"
    FlashMap,        // "KEP5XX_flash_map_"
    StopEpisodes,    // "KEP5XX_stop_episodes_"
    WarningPeriods,  // "KEP5XX_warning_periods_"
    StormView,       // "KEP5XX_storm_view_": the storm viewer's three views on one page
    ApproachAlarms,  // "KEP5XX_approach_alarms_"
    SafetyLogPdf,    // "KEP5XX_safety_log_": the printed site log
};

// The output's prefix followed by `t_start` as DD-MM-YYYY, without extension.
QString outputStem(OutputFile file, Instant t_start);

// `Olocval` + "/" + outputStem + "." + `extension`.
QString outputPath(const QString& Olocval, OutputFile file, Instant t_start, QStringView extension);

// The files kep-plot watch keeps up to date. Their names carry no day, so
// that a wall screen or a web page always finds the present ones.
enum class LiveOutput {
    WarningsChart,   // "KEP5XX_live_warning_flags.png"
    FlashesChart,    // "KEP5XX_live_flashes_with_time.png"
    FlashMap,        // "KEP5XX_live_flash_map.png"
    StopEpisodes,    // "KEP5XX_live_stop_episodes.csv"
    WarningPeriods,  // "KEP5XX_live_warning_periods.csv"
    Status,          // "KEP5XX_live_status.json"
    Events,          // "KEP5XX_live_events.jsonl": one line per change of the present, appended, never rewritten
};

// `Olocval` + "/" + the name of `file`.
QString liveOutputPath(const QString& Olocval, LiveOutput file);

// What the user is told beside a file that could not be written when the
// output folder is missing or is not a folder; nothing otherwise.
std::optional<QString> outputFolderNote(const QString& Olocval);

} // namespace kep
