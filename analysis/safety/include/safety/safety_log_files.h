// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The safety log as two CSV files, stop episodes and warning periods, and
// their rows as text.

#include "safety/safety_log.h"

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <QString>

#include <array>
#include <string>

namespace kep {

inline constexpr std::size_t stopEpisodeColumnCount = 13;
inline constexpr std::size_t warningPeriodColumnCount = 8;
using StopEpisodeCells = std::array<std::string, stopEpisodeColumnCount>;
using WarningPeriodCells = std::array<std::string, warningPeriodColumnCount>;

// The header rows' names, in column order.
extern const StopEpisodeCells stopEpisodeColumns;
extern const WarningPeriodCells warningPeriodColumns;

// The cells of the `number`th row (from 1): times as YYYY-MM-DD hh:mm:ss,
// seconds and levels as whole numbers, km in the shortest form that reads
// back as the same double, directions as whole numbers without a point;
// an open episode's all-clear and duration empty.
StopEpisodeCells stopEpisodeCells(std::size_t number, const StopEpisode& episode);
WarningPeriodCells warningPeriodCells(std::size_t number, const WarningPeriod& period);

// Olocval + "/KEP5XX_stop_episodes_" (or "/KEP5XX_warning_periods_") + start as %d-%m-%Y + ".csv".
QString stopEpisodesPath(const QString& Olocval, Instant t_start);
QString warningPeriodsPath(const QString& Olocval, Instant t_start);

// Writes both files into the folder `Olocval`, each a header row and one row
// per episode or period, comma-separated with CRLF line ends and no quoting.
// Each replaces its earlier file only once both are whole
// (output/file_replacement.h). Throws Failure naming the path and the reason.
void writeSafetyLogFiles(const SafetyLog& log, const QString& Olocval, Instant t_start);

// The same, to the two files at `episodesPath` and `periodsPath`.
void writeSafetyLogFiles(const SafetyLog& log, const QString& episodesPath, const QString& periodsPath);

// For a window's readings (as safetyLog takes them): computes the safety
// log, writes its files into the folder `Olocval` and returns it.
SafetyLog writeSafetyLog(const ArchiveSeries& readings, Instant t_start, Instant t_end, const SafetyRule& rule,
                         const QString& Olocval);

} // namespace kep
