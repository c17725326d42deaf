// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/safety_log_files.h"

#include "output/csv_rows.h"
#include "output/file_replacement.h"
#include "output/output_names.h"
#include "archive/text_numbers.h"

#include <string_view>

namespace kep {

namespace {

std::string timeText(Instant t)
{
    return formatInstant(t, "%Y-%m-%d %H:%M:%S").toStdString();
}

template <typename Rows, typename CellsOf>
void writeRows(FileReplacement& file, const auto& columns, const Rows& rows, CellsOf cellsOf)
{
    CsvRows csv([&file](std::string_view piece) { file.write(piece); });
    csv.row(columns);
    for (std::size_t i = 0; i < rows.size(); ++i)
        csv.row(cellsOf(i + 1, rows[i]));
    csv.finish();
}

} // namespace

const StopEpisodeCells stopEpisodeColumns{
    "episode",       "start",         "last_close_flash",  "all_clear",       "duration_s",
    "close_flashes", "closest_km",    "closest_time",      "closest_direction", "first_direction",
    "last_direction", "verified",     "state"};

const WarningPeriodCells warningPeriodColumns{"period",     "start",     "end",       "duration_s",
                                              "peak_level", "caution_s", "warning_s", "alert_s"};

StopEpisodeCells stopEpisodeCells(std::size_t number, const StopEpisode& episode)
{
    const auto duration = episode.durationSeconds();
    return {std::to_string(number),
            timeText(episode.start),
            timeText(episode.lastCloseFlash),
            episode.allClear ? timeText(*episode.allClear) : "",
            duration ? std::to_string(*duration) : "",
            std::to_string(episode.closeFlashes),
            formatShortest(episode.closest.km),
            timeText(episode.closest.time),
            formatWhole(episode.closest.direction),
            formatWhole(episode.firstDirection),
            formatWhole(episode.lastDirection),
            episode.verified ? "1" : "0",
            episode.open() ? "open" : "closed"};
}

WarningPeriodCells warningPeriodCells(std::size_t number, const WarningPeriod& period)
{
    return {std::to_string(number),
            timeText(period.start),
            timeText(period.end),
            std::to_string(period.end.seconds - period.start.seconds),
            std::to_string(period.peakLevel),
            std::to_string(period.level_s[0]),
            std::to_string(period.level_s[1]),
            std::to_string(period.level_s[2])};
}

QString stopEpisodesPath(const QString& Olocval, Instant t_start)
{
    return outputPath(Olocval, OutputFile::StopEpisodes, t_start, u"csv");
}

QString warningPeriodsPath(const QString& Olocval, Instant t_start)
{
    return outputPath(Olocval, OutputFile::WarningPeriods, t_start, u"csv");
}

void writeSafetyLogFiles(const SafetyLog& log, const QString& Olocval, Instant t_start)
{
    writeSafetyLogFiles(log, stopEpisodesPath(Olocval, t_start), warningPeriodsPath(Olocval, t_start));
}

void writeSafetyLogFiles(const SafetyLog& log, const QString& episodesPath, const QString& periodsPath)
{
    FileReplacement episodes(episodesPath, QStringLiteral("the stop episodes file"));
    writeRows(episodes, stopEpisodeColumns, log.episodes, stopEpisodeCells);
    FileReplacement periods(periodsPath, QStringLiteral("the warning periods file"));
    writeRows(periods, warningPeriodColumns, log.periods, warningPeriodCells);
    episodes.commit();
    periods.commit();
}

SafetyLog writeSafetyLog(const ArchiveSeries& readings, Instant t_start, Instant t_end, const SafetyRule& rule,
                         const QString& Olocval)
{
    SafetyLog log = safetyLog(readings, t_start, t_end, rule);
    writeSafetyLogFiles(log, Olocval, t_start);
    return log;
}

} // namespace kep
