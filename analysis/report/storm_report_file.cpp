// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/storm_report_file.h"

#include "output/csv_rows.h"
#include "output/file_replacement.h"
#include "output/output_names.h"
#include "archive/text_numbers.h"

#include <array>
#include <string_view>
#include <tuple>

namespace kep {

namespace {

StormReportCells cellsOf(const StormDay& row, std::string day, const char* closestTimePattern)
{
    const std::array<std::int64_t, stormCountColumns> counts{
        row.readings,   row.covered_s,  row.uncovered_s, row.gaps,   row.longest_gap_s, row.level_s[0],
        row.level_s[1], row.level_s[2], row.stop_s,      row.episodes, row.flashes};
    static_assert(std::tuple_size_v<decltype(row.rings)> == ringCount);
    StormReportCells cells;
    auto cell = cells.begin();
    *cell++ = std::move(day);
    for (std::int64_t n : counts)
        *cell++ = std::to_string(n);
    for (std::int64_t n : row.rings)
        *cell++ = std::to_string(n);
    if (row.closest) {
        *cell++ = formatShortest(row.closest->km);
        *cell++ = formatInstant(row.closest->time, closestTimePattern).toStdString();
        *cell++ = formatWhole(row.closest->direction);
    }
    return cells;
}

// "km_0_9.26", "km_9.26_18.52" ... "km_83.34_up": each ring named by its edges.
StormReportCells columnNames()
{
    StormReportCells names{"day",       "readings",  "covered_s", "uncovered_s", "gaps",    "longest_gap_s",
                           "caution_s", "warning_s", "alert_s",   "stop_s",      "episodes", "flashes"};
    auto name = names.begin() + 1 + stormCountColumns;
    std::string inner = "0";
    for (double edge : referenceDistancesKm) {
        const std::string outer = formatShortest(edge);
        *name++ = "km_" + inner + '_' + outer;
        inner = outer;
    }
    *name++ = "km_" + inner + "_up";
    for (const char* closest : {"closest_km", "closest_time", "closest_direction"})
        *name++ = closest;
    return names;
}

void writeRows(const StormReport& report, FileReplacement& file)
{
    CsvRows rows([&file](std::string_view piece) { file.write(piece); });
    rows.row(stormReportColumns);
    for (std::int64_t i = 0; i < report.dayCount(); ++i)
        rows.row(stormDayCells(report.day(i)));
    rows.row(stormTotalCells(report.total()));
    rows.finish();
}

} // namespace

const StormReportCells stormReportColumns = columnNames();

StormReportCells stormDayCells(const StormDay& day)
{
    return cellsOf(day, formatInstant(day.midnight, "%Y-%m-%d").toStdString(), "%H:%M:%S");
}

StormReportCells stormTotalCells(const StormDay& total)
{
    return cellsOf(total, "total", "%Y-%m-%d %H:%M:%S");
}

QString stormReportPath(const QString& Olocval, Instant t_start)
{
    return outputPath(Olocval, OutputFile::StormReport, t_start, u"csv");
}

void writeStormReportFile(const StormReport& report, const QString& path)
{
    FileReplacement file(path, QStringLiteral("the storm report"));
    writeRows(report, file);
    file.commit();
}

StormReport writeStormReport(const ArchiveSeries& series, Instant t_start, Instant t_end, const SafetyRule& rule,
                             const QString& Olocval)
{
    StormReport report = countStorm(series, t_start, t_end, rule);
    writeStormReportFile(report, stormReportPath(Olocval, t_start));
    return report;
}

} // namespace kep
