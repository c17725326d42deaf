// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/output_names.h"

#include <QFileInfo>
#include <QLatin1String>

namespace kep {

namespace {

QLatin1String prefixOf(OutputFile file)
{
    switch (file) {
    case OutputFile::WarningsChart: return QLatin1String("KEP5XX_warning_flags_");
    case OutputFile::FlashesChart: return QLatin1String("KEP5XX_csv_flashes_with_time_");
    case OutputFile::FlashDetail: return QLatin1String("KEP5XX CSV extracted flashes ");
    case OutputFile::StormReport: return QLatin1String("KEP5XX_storm_report_");
    case OutputFile::FlashMap: return QLatin1String("KEP5XX_flash_map_");
    case OutputFile::StopEpisodes: return QLatin1String("KEP5XX_stop_episodes_");
    case OutputFile::WarningPeriods: return QLatin1String("KEP5XX_warning_periods_");
    case OutputFile::StormView: return QLatin1String("KEP5XX_storm_view_");
    case OutputFile::ApproachAlarms: return QLatin1String("KEP5XX_approach_alarms_");
    case OutputFile::SafetyLogPdf: return QLatin1String("KEP5XX_safety_log_");
    }
    return {};
}

QLatin1String liveNameOf(LiveOutput file)
{
    switch (file) {
    case LiveOutput::WarningsChart: return QLatin1String("KEP5XX_live_warning_flags.png");
    case LiveOutput::FlashesChart: return QLatin1String("KEP5XX_live_flashes_with_time.png");
    case LiveOutput::FlashMap: return QLatin1String("KEP5XX_live_flash_map.png");
    case LiveOutput::StopEpisodes: return QLatin1String("KEP5XX_live_stop_episodes.csv");
    case LiveOutput::WarningPeriods: return QLatin1String("KEP5XX_live_warning_periods.csv");
    case LiveOutput::Status: return QLatin1String("KEP5XX_live_status.json");
    case LiveOutput::Events: return QLatin1String("KEP5XX_live_events.jsonl");
    }
    return {};
}

} // namespace

QString outputStem(OutputFile file, Instant t_start)
{
    return prefixOf(file) + formatInstant(t_start, "%d-%m-%Y");
}

QString outputPath(const QString& Olocval, OutputFile file, Instant t_start, QStringView extension)
{
    return Olocval + u'/' + outputStem(file, t_start) + u'.' + extension.toString();
}

QString liveOutputPath(const QString& Olocval, LiveOutput file)
{
    return Olocval + u'/' + liveNameOf(file);
}

std::optional<QString> outputFolderNote(const QString& Olocval)
{
    const QFileInfo folder(Olocval);
    if (!folder.exists())
        return QLatin1String("the output folder ") + Olocval + QLatin1String(" does not exist");
    if (!folder.isDir())
        return QLatin1String("the output folder ") + Olocval + QLatin1String(" is not a folder");
    return std::nullopt;
}

} // namespace kep
