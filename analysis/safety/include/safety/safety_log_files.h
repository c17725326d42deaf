// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The safety log as two CSV files, stop episodes and warning periods, and
// their rows as text.

#include "safety/episode_columns.h"
#include "safety/safety_log.h"
#include "safety/safety_record.h"
#include "safety/warning_performance.h"

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <string>

namespace kep {

inline constexpr std::size_t stopEpisodeColumnCount = episodeColumns.size();
inline constexpr std::size_t warningPeriodColumnCount = 8;
using StopEpisodeCells = std::array<std::string, stopEpisodeColumnCount>;
using WarningPeriodCells = std::array<std::string, warningPeriodColumnCount>;

// The header rows' names, in column order (the episodes' of episode_columns.h).
extern const StopEpisodeCells stopEpisodeColumns;
extern const WarningPeriodCells warningPeriodColumns;

// The cells of the `number`th row (from 1): times as YYYY-MM-DD hh:mm:ss,
// seconds and levels as whole numbers, km in the shortest form that reads
// back as the same double, directions as whole numbers without a point;
// an open episode's all-clear and duration empty.
StopEpisodeCells stopEpisodeCells(std::size_t number, const StopEpisode& episode);
WarningPeriodCells warningPeriodCells(std::size_t number, const WarningPeriod& period);

// kep-plot safety's episodes file has these three columns after the others:
// seconds from the first approach alarm, reading at level 1 or more, at
// level 2 or more, to the episode's start; empty when none.
inline constexpr std::size_t episodeLeadColumnCount = 3;
using EpisodeLeadCells = std::array<std::string, episodeLeadColumnCount>;
extern const EpisodeLeadCells episodeLeadColumns;
EpisodeLeadCells episodeLeadCells(const EpisodeLeads& leads);

// The approach alarms file: alarm (1, 2, ...), raised, the cell's bearing
// then (whole degrees, 0 to 359) and its compass point, its centre's distance
// and its speed (km and km/h, one decimal), the ETA, the number of the
// episode it warned of (empty for a false or unsettled alarm) and the
// seconds from its raising to that episode's start.
inline constexpr std::size_t approachAlarmColumnCount = 9;
using ApproachAlarmCells = std::array<std::string, approachAlarmColumnCount>;
extern const ApproachAlarmCells approachAlarmColumns;
ApproachAlarmCells approachAlarmCells(std::size_t number, const ScoredAlarm& alarm);

// Olocval + "/KEP5XX_stop_episodes_" (or "/KEP5XX_warning_periods_") + start as %d-%m-%Y + ".csv".
QString stopEpisodesPath(const QString& Olocval, Instant t_start);
QString warningPeriodsPath(const QString& Olocval, Instant t_start);
// Olocval + "/KEP5XX_approach_alarms_" (or "/KEP5XX_safety_log_") + start as %d-%m-%Y + ".csv" (".pdf").
QString approachAlarmsPath(const QString& Olocval, Instant t_start);
QString safetyLogPdfPath(const QString& Olocval, Instant t_start);

// Writes both files into the folder `Olocval`, each a header row and one row
// per episode or period, comma-separated with CRLF line ends and no quoting.
// Each replaces its earlier file only once both are whole
// (output/file_replacement.h). Throws Failure naming the path and the reason.
void writeSafetyLogFiles(const SafetyLog& log, const QString& Olocval, Instant t_start);

// The same, to the two files at `episodesPath` and `periodsPath`.
void writeSafetyLogFiles(const SafetyLog& log, const QString& episodesPath, const QString& periodsPath);

// kep-plot safety's files of a record, into the folder `Olocval`: the
// episodes with their leads, the periods, the approach alarms, and `pdf`
// as the printed log when given. Each replaces its earlier file only once
// all are whole. Throws Failure naming the path and the reason.
void writeSafetyRecordFiles(const SafetyRecord& record, const QString& Olocval, Instant t_start,
                            const std::optional<QByteArray>& pdf);

// For a window's readings (as safetyLog takes them): computes the safety
// log, writes its files into the folder `Olocval` and returns it.
SafetyLog writeSafetyLog(const ArchiveSeries& readings, Instant t_start, Instant t_end, const SafetyRule& rule,
                         const QString& Olocval);

} // namespace kep
