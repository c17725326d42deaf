// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/safety_table.h"

#include "text_table.h"

#include "safety/episode_columns.h"

#include "archive/text_numbers.h"

#include <array>
#include <optional>
#include <string>

namespace kep {

namespace {

// h:mm:ss, the hours as many as there are.
std::string hms(std::int64_t seconds)
{
    return formatDuration(seconds).toStdString();
}

// Rows under a date line each: their times as hh:mm:ss, "+N" for a time N days after the row's start.
class DatedRows {
public:
    explicit DatedRows(TextTable& table) : table_(table) {}

    // Opens the row starting at `start`, under its date's line.
    void startRow(Instant start)
    {
        if (!date_ || dayNumberOf(start) != *date_)
            table_.addLine(formatInstant(start, "%Y-%m-%d").toStdString());
        date_ = dayNumberOf(start);
    }

    std::string time(Instant t)
    {
        const std::int64_t later = dayNumberOf(t) - *date_;
        laterDays_ = laterDays_ || later > 0;
        return formatInstant(t, "%H:%M:%S").toStdString() + (later > 0 ? '+' + std::to_string(later) : "");
    }

    // The legend, when a time carried "+N".
    void finish(std::ostream& out) const
    {
        if (laterDays_)
            out << "(+N: N days after the date above)\n";
    }

private:
    TextTable& table_;
    std::optional<std::int64_t> date_;
    bool laterDays_ = false;
};

// The episodes' columns the table shows, each under its heading: all but the state, which the all-clear shows.
const struct {
    EpisodeColumn column;
    TextTable::Column heading;
} shownEpisodeColumns[] = {
    {EpisodeColumn::Number, {"#"}},
    {EpisodeColumn::Start, {"start", true}},
    {EpisodeColumn::LastCloseFlash, {"last flash", true}},
    {EpisodeColumn::AllClear, {"all-clear", true}},
    {EpisodeColumn::Duration, {"duration"}},
    {EpisodeColumn::CloseFlashes, {"flashes"}},
    {EpisodeColumn::ClosestKm, {"closest"}},
    {EpisodeColumn::ClosestTime, {"at", true}},
    {EpisodeColumn::ClosestDirection, {"dir"}},
    {EpisodeColumn::FirstDirection, {"from"}},
    {EpisodeColumn::LastDirection, {"to"}},
    {EpisodeColumn::Verified, {"wait", true}},
};

// A cell of the table: times on their row's date, durations as h:mm:ss, an open episode's all-clear "open".
std::string episodeText(const EpisodeCell& cell, DatedRows& rows)
{
    switch (cell.unit) {
    case EpisodeUnit::Count: return std::to_string(cell.whole);
    case EpisodeUnit::Time: return cell.empty ? "open" : rows.time(cell.time);
    case EpisodeUnit::Seconds: return cell.empty ? "" : hms(cell.whole);
    case EpisodeUnit::Km: return formatShortest(cell.real);
    case EpisodeUnit::Degrees: return formatWhole(cell.real);
    case EpisodeUnit::Verified: return cell.whole ? "ok" : "gap";
    case EpisodeUnit::State: return cell.whole ? "open" : "closed";
    }
    return {};
}

void printEpisodes(const std::vector<StopEpisode>& episodes, const SafetyRule& rule, std::ostream& out)
{
    out << "Stop episodes: flashes within " << formatShortest(rule.radiusKm) << " km, all-clear "
        << rule.waitMinutes << " min after the last\n";
    std::vector<TextTable::Column> headings;
    for (const auto& shown : shownEpisodeColumns)
        headings.push_back(shown.heading);
    TextTable table(std::move(headings));
    DatedRows rows(table);
    for (std::size_t i = 0; i < episodes.size(); ++i) {
        rows.startRow(episodes[i].start);
        std::vector<std::string> cells;
        for (const auto& shown : shownEpisodeColumns)
            cells.push_back(episodeText(episodeCell(shown.column, i + 1, episodes[i]), rows));
        table.addRow(std::move(cells));
    }
    if (episodes.empty())
        table.addLine("none");
    table.print(out);
    rows.finish(out);
}

void printPeriods(const std::vector<WarningPeriod>& periods, const SafetyRule& rule, std::ostream& out)
{
    out << "Warning periods: level 1 to 3, ended by level 0 or a gap over " << rule.gapMinutes << " min\n";
    static const std::array<const char*, 4> levelNames{"none", "caution", "warning", "alert"};
    TextTable table({{"#"},
                     {"start", true},
                     {"end", true},
                     {"duration"},
                     {"peak", true},
                     {"caution"},
                     {"warning"},
                     {"alert"}});
    DatedRows rows(table);
    for (std::size_t i = 0; i < periods.size(); ++i) {
        const WarningPeriod& p = periods[i];
        rows.startRow(p.start);
        table.addRow({std::to_string(i + 1), rows.time(p.start), rows.time(p.end), hms(p.end.seconds - p.start.seconds),
                      levelNames[p.peakLevel], hms(p.level_s[0]), hms(p.level_s[1]), hms(p.level_s[2])});
    }
    if (periods.empty())
        table.addLine("none");
    table.print(out);
    rows.finish(out);
}

} // namespace

void printSafetyTables(const SafetyLog& log, const SafetyRule& rule, std::ostream& out)
{
    printEpisodes(log.episodes, rule, out);
    out << '\n';
    printPeriods(log.periods, rule, out);
}

void printSafetyRecord(const SafetyRecord& record, std::ostream& out)
{
    printSafetyTables(record.log, record.rule, out);
    out << '\n';
    for (const QString& line : scoreLines(record.performance))
        out << line.toStdString() << '\n';
}

} // namespace kep
