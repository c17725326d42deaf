// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every text the actions show in their status lines, each written once.

#include "actions/flash_counts.h"
#include "archive/counted.h"

#include <QLatin1String>
#include <QString>

#include <cstdint>

namespace kep::messages {

inline constexpr QLatin1String folderPathsMissing("Please complete folder paths");
inline constexpr QLatin1String searching("Searching for CSV files");
inline constexpr QLatin1String noCandidates("No KEP data CSV files in this folder");
inline constexpr QLatin1String dateFieldMissing("Please complete all start and end times");
inline constexpr QLatin1String startMonthInvalid("Invalid start month number");
inline constexpr QLatin1String endMonthInvalid("Invalid end month number");
inline constexpr QLatin1String startDateInvalid("Invalid start date");
inline constexpr QLatin1String endDateInvalid("Invalid end date");
inline constexpr QLatin1String emptyWindow("Start time = End time!");
inline constexpr QLatin1String reversedWindow("End date before start date!");
inline constexpr QLatin1String noFilesForWindow("Requested dates not found in this folder");
inline constexpr QLatin1String processing("Processing...");
inline constexpr QLatin1String plotting("Plotting...");
inline constexpr QLatin1String rangeInvalid("Please enter valid max range or set default");
inline constexpr QLatin1String saveDenied("Plot save denied. Check folder permissions");
inline constexpr QLatin1String plottingComplete("Plotting complete");

// The success of "Plot flashes", with its two counts: "Plotting complete (N
// flashes, M plotted)", or "Plotting and csv file complete (...)" after the
// flash detail file.
inline QString flashesComplete(const FlashCounts& counts, bool detailFile)
{
    return (detailFile ? QLatin1String("Plotting and csv file complete (") : QLatin1String("Plotting complete ("))
           + QString::number(counts.total_flashes) + QLatin1String(" flashes, ")
           + QString::number(counts.total_plotted_flashes) + QLatin1String(" plotted)");
}

// The success of the storm report: "Report complete (D days)", D being its
// rows before the total ("1 day").
inline QString reportComplete(std::int64_t days)
{
    return QLatin1String("Report complete (") + counted(days, QLatin1String("day"), QLatin1String("days"))
           + u')';
}

// The success of the safety log: "Safety log complete (E episodes, P
// periods)" ("1 episode", "1 period").
inline QString safetyLogComplete(std::size_t episodes, std::size_t periods)
{
    return QLatin1String("Safety log complete (")
           + counted(std::int64_t(episodes), QLatin1String("episode"), QLatin1String("episodes")) + QLatin1String(", ")
           + counted(std::int64_t(periods), QLatin1String("period"), QLatin1String("periods")) + u')';
}

} // namespace kep::messages
