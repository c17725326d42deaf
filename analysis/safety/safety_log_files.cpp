// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/safety_log_files.h"

#include "output/csv_rows.h"
#include "output/file_replacement.h"
#include "output/output_names.h"
#include "archive/bearings.h"
#include "archive/text_numbers.h"

#include <charconv>
#include <cmath>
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

std::string secondsText(const std::optional<std::int64_t>& seconds)
{
    return seconds ? std::to_string(*seconds) : std::string();
}

// A cell of the episodes file.
std::string episodeText(const EpisodeCell& cell)
{
    if (cell.empty)
        return {};
    switch (cell.unit) {
    case EpisodeUnit::Count:
    case EpisodeUnit::Seconds: return std::to_string(cell.whole);
    case EpisodeUnit::Time: return timeText(cell.time);
    case EpisodeUnit::Km: return formatShortest(cell.real);
    case EpisodeUnit::Degrees: return formatWhole(cell.real);
    case EpisodeUnit::Verified: return cell.whole ? "1" : "0";
    case EpisodeUnit::State: return cell.whole ? "open" : "closed";
    }
    return {};
}

// The episode cells followed by the lead cells.
using EpisodeRow = std::array<std::string, stopEpisodeColumnCount + episodeLeadColumnCount>;

template <typename First, typename Second>
EpisodeRow joined(const First& first, const Second& second)
{
    EpisodeRow row;
    std::copy(first.begin(), first.end(), row.begin());
    std::copy(second.begin(), second.end(), row.begin() + std::ptrdiff_t(first.size()));
    return row;
}

} // namespace

const StopEpisodeCells stopEpisodeColumns = [] {
    StopEpisodeCells names;
    for (std::size_t c = 0; c < episodeColumns.size(); ++c)
        names[c] = episodeColumns[c].name;
    return names;
}();

const WarningPeriodCells warningPeriodColumns{"period",     "start",     "end",       "duration_s",
                                              "peak_level", "caution_s", "warning_s", "alert_s"};

const EpisodeLeadCells episodeLeadColumns{"alarm_lead_s", "level1_lead_s", "level2_lead_s"};

const ApproachAlarmCells approachAlarmColumns{"alarm",    "raised", "bearing", "compass", "distance_km",
                                              "speed_kmh", "eta",   "episode", "lead_s"};

EpisodeLeadCells episodeLeadCells(const EpisodeLeads& leads)
{
    return {secondsText(leads.alarm_s), secondsText(leads.level1_s), secondsText(leads.level2_s)};
}

ApproachAlarmCells approachAlarmCells(std::size_t number, const ScoredAlarm& alarm)
{
    const CellTrack& track = alarm.alarm.track;
    return {std::to_string(number),
            timeText(alarm.alarm.raised),
            std::to_string(std::lround(track.bearing) % 360),
            std::string(compassPoint(track.bearing)),
            formatOneDecimal(track.distanceKm),
            formatOneDecimal(track.speedKmh),
            track.eta ? timeText(*track.eta) : "",
            alarm.episode ? std::to_string(*alarm.episode + 1) : "",
            secondsText(alarm.lead_s)};
}

StopEpisodeCells stopEpisodeCells(std::size_t number, const StopEpisode& episode)
{
    StopEpisodeCells cells;
    for (std::size_t c = 0; c < episodeColumns.size(); ++c)
        cells[c] = episodeText(episodeCell(episodeColumns[c].column, number, episode));
    return cells;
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

QString approachAlarmsPath(const QString& Olocval, Instant t_start)
{
    return outputPath(Olocval, OutputFile::ApproachAlarms, t_start, u"csv");
}

QString safetyLogPdfPath(const QString& Olocval, Instant t_start)
{
    return outputPath(Olocval, OutputFile::SafetyLogPdf, t_start, u"pdf");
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

void writeSafetyRecordFiles(const SafetyRecord& record, const QString& Olocval, Instant t_start,
                            const std::optional<QByteArray>& pdf)
{
    const SafetyLog& log = record.log;
    FileReplacement episodes(stopEpisodesPath(Olocval, t_start), QStringLiteral("the stop episodes file"));
    writeRows(episodes, joined(stopEpisodeColumns, episodeLeadColumns), log.episodes,
              [&record](std::size_t number, const StopEpisode& episode) {
                  return joined(stopEpisodeCells(number, episode),
                                episodeLeadCells(record.performance.leads[number - 1]));
              });
    FileReplacement periods(warningPeriodsPath(Olocval, t_start), QStringLiteral("the warning periods file"));
    writeRows(periods, warningPeriodColumns, log.periods, warningPeriodCells);
    FileReplacement alarms(approachAlarmsPath(Olocval, t_start), QStringLiteral("the approach alarms file"));
    writeRows(alarms, approachAlarmColumns, record.performance.alarms, approachAlarmCells);
    std::optional<FileReplacement> printed;
    if (pdf) {
        printed.emplace(safetyLogPdfPath(Olocval, t_start), QStringLiteral("the safety log PDF"));
        printed->write(std::string_view(pdf->constData(), std::size_t(pdf->size())));
    }
    episodes.commit();
    periods.commit();
    alarms.commit();
    if (printed)
        printed->commit();
}

SafetyLog writeSafetyLog(const ArchiveSeries& readings, Instant t_start, Instant t_end, const SafetyRule& rule,
                         const QString& Olocval)
{
    SafetyLog log = safetyLog(readings, t_start, t_end, rule);
    writeSafetyLogFiles(log, Olocval, t_start);
    return log;
}

} // namespace kep
