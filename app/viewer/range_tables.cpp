// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/range_tables.h"

#include "report/storm_report_file.h"
#include "safety/episode_columns.h"
#include "safety/safety_log_files.h"

#include "archive/reference_distances.h"
#include "archive/text_numbers.h"

#include <QColor>

#include <algorithm>

namespace kep {

namespace {

QString dayText(Instant t)
{
    return formatInstant(t, "%Y-%m-%d");
}

// hh:mm:ss, with "+N" for a time N days after `day`'s date.
QString timeOnDay(Instant t, Instant day)
{
    const std::int64_t later = dayNumberOf(t) - dayNumberOf(day);
    return formatInstant(t, "%H:%M:%S") + (later > 0 ? QStringLiteral("+") + QString::number(later) : QString());
}

QString kmText(double km)
{
    return QString::number(km, 'f', 2);
}

QString wholeText(double direction)
{
    return QString::fromStdString(formatWhole(direction));
}

QString levelName(int level)
{
    static const char* const names[] = {"none", "caution", "warning", "alert"};
    return QLatin1String(level >= 0 && level <= 3 ? names[level] : "?");
}

template <std::size_t N>
std::vector<std::string> cellsOf(const std::array<std::string, N>& cells)
{
    return {cells.begin(), cells.end()};
}

template <std::size_t N>
std::vector<std::string> namesOf(const std::array<std::string, N>& names)
{
    return {names.begin(), names.end()};
}

QString csvLine(const std::vector<std::string>& cells)
{
    QStringList fields;
    for (const std::string& cell : cells) {
        QString field = QString::fromStdString(cell);
        // The files' cells hold no comma; a note may, and is quoted then.
        if (field.contains(u',') || field.contains(u'"'))
            field = u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"';
        fields.append(field);
    }
    return fields.join(u',');
}

} // namespace

RangeTables countRangeTables(const ArchiveSeries& readings, TimeRange range, const SafetyRule& rule)
{
    RangeTables tables{range, safetyRecord(readings, range.from, range.to, rule, TrackRule{}), std::nullopt};
    tables.report = countStorm(readings, range.from, range.to, rule);
    return tables;
}

std::vector<TimeWindow> stopSpans(const RangeTables& tables)
{
    std::vector<TimeWindow> spans;
    for (const StopEpisode& episode : tables.record.log.episodes)
        spans.push_back({episode.start, episode.allClear.value_or(tables.range.to)});
    return spans;
}

RowsTableModel::RowsTableModel(std::vector<Column> columns, std::vector<std::string> csvHeader, bool timed,
                               QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), csvHeader_(std::move(csvHeader)), timed_(timed)
{
}

int RowsTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(listed_.size());
}

int RowsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size()) + (timed_ ? 1 : 0);
}

bool RowsTableModel::reached(int row) const
{
    if (!timed_ || !visible_ || row < 0 || std::size_t(row) >= listed_.size())
        return true;
    const TimeWindow& span = spans_[listed_[std::size_t(row)]];
    return span.t_start <= visible_->to && visible_->from <= span.t_end;
}

std::optional<TimeWindow> RowsTableModel::spanOf(int row) const
{
    if (!timed_ || row < 0 || std::size_t(row) >= listed_.size())
        return std::nullopt;
    return spans_[listed_[std::size_t(row)]];
}

QVariant RowsTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const std::size_t row = listed_[std::size_t(index.row())];
    const int column = rowColumn(index.column());
    const bool inView = reached(index.row());
    if (column < 0) {
        switch (role) {
        case Qt::DisplayRole: return inView ? QStringLiteral("\u25CF") : QString();
        case Qt::AccessibleTextRole: return inView ? QStringLiteral("in view") : QStringLiteral("outside the view");
        case Qt::ToolTipRole:
            return inView ? QStringLiteral("The visible range reaches this row")
                          : QStringLiteral("Outside the visible range");
        case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
        default: return {};
        }
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return shown_[row].value(column);
    if (role == Qt::TextAlignmentRole)
        return int((columns_[std::size_t(column)].number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // Rows beyond the visible range, dimmed.
    if (role == Qt::ForegroundRole && !inView)
        return QColor(0x80, 0x80, 0x80);
    return {};
}

QVariant RowsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section >= 0 && std::size_t(section) < listed_.size() ? QVariant(qulonglong(listed_[std::size_t(section)] + 1))
                                                                     : QVariant();
    const int column = rowColumn(section);
    return column < 0 ? QStringLiteral("View") : columns_[std::size_t(column)].title;
}

void RowsTableModel::setRows(std::size_t count, std::function<QStringList(std::size_t)> shown,
                             std::function<std::vector<std::string>(std::size_t)> written,
                             std::function<TimeWindow(std::size_t)> span)
{
    beginResetModel();
    shown_.clear();
    written_.clear();
    spans_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        shown_.push_back(shown(i));
        written_.push_back(written(i));
        spans_.push_back(span ? span(i) : TimeWindow{});
    }
    listRows();
    endResetModel();
}

void RowsTableModel::setReach(TimeRange visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    if (onlyReached_) {
        beginResetModel();
        listRows();
        endResetModel();
    } else if (!listed_.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

void RowsTableModel::setOnlyReached(bool only)
{
    if (only == onlyReached_)
        return;
    beginResetModel();
    onlyReached_ = only;
    listRows();
    endResetModel();
}

void RowsTableModel::listRows()
{
    listed_.clear();
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const TimeWindow& span = spans_[i];
        if (!timed_ || !onlyReached_ || !visible_ || (span.t_start <= visible_->to && visible_->from <= span.t_end))
            listed_.push_back(i);
    }
}

QString RowsTableModel::csvText(const std::vector<int>& rows) const
{
    QStringList lines{csvLine(csvHeader_)};
    if (rows.empty()) {
        for (const std::size_t row : listed_)
            lines.append(csvLine(written_[row]));
    } else {
        for (const int row : rows)
            lines.append(csvLine(written_.at(listed_.at(std::size_t(row)))));
    }
    return lines.join(u'\n') + u'\n';
}

QString RowsTableModel::rowDetail(int row) const
{
    if (row < 0 || std::size_t(row) >= listed_.size())
        return {};
    QStringList parts;
    for (int c = 0; c < columnCount(); ++c) {
        const int column = rowColumn(c);
        parts.append(column < 0 ? QStringLiteral("View: ") + data(index(row, c), Qt::AccessibleTextRole).toString()
                                : columns_[std::size_t(column)].title + QStringLiteral(": ")
                                      + shown_[listed_[std::size_t(row)]].value(column));
    }
    return parts.join(QStringLiteral("   "));
}

namespace {

// The episodes' columns the Stops table shows, each under its title: the
// start's day on its own before them, the state left to the all-clear.
const struct {
    EpisodeColumn column;
    const char* title;
    bool day = false;  // the day of the column's time, not the time
} shownEpisodeColumns[] = {
    {EpisodeColumn::Number, "#"},
    {EpisodeColumn::Start, "Day", true},
    {EpisodeColumn::Start, "Start"},
    {EpisodeColumn::LastCloseFlash, "Last close flash"},
    {EpisodeColumn::AllClear, "All clear"},
    {EpisodeColumn::Duration, "Duration"},
    {EpisodeColumn::CloseFlashes, "Close flashes"},
    {EpisodeColumn::ClosestKm, "Closest km"},
    {EpisodeColumn::ClosestTime, "Closest at"},
    {EpisodeColumn::ClosestDirection, "Bearing"},
    {EpisodeColumn::FirstDirection, "From"},
    {EpisodeColumn::LastDirection, "To"},
    {EpisodeColumn::Verified, "Wait"},
};

// A cell as the table shows it: times on the day of the episode's start,
// durations as h:mm:ss, an open episode's all-clear "open".
QString shownEpisodeText(const EpisodeCell& cell, const StopEpisode& episode)
{
    switch (cell.unit) {
    case EpisodeUnit::Count: return QString::number(cell.whole);
    case EpisodeUnit::Time: return cell.empty ? QStringLiteral("open") : timeOnDay(cell.time, episode.start);
    case EpisodeUnit::Seconds: return cell.empty ? QString() : formatDuration(cell.whole);
    case EpisodeUnit::Km: return kmText(cell.real);
    case EpisodeUnit::Degrees: return wholeText(cell.real);
    case EpisodeUnit::Verified: return cell.whole ? QStringLiteral("ok") : QStringLiteral("gap");
    case EpisodeUnit::State: return cell.whole ? QStringLiteral("open") : QStringLiteral("closed");
    }
    return {};
}

// Counts, seconds, km and degrees stand to the right.
bool isNumber(EpisodeColumn column)
{
    const EpisodeUnit unit = std::ranges::find(episodeColumns, column, &EpisodeColumnName::column)->unit;
    return unit != EpisodeUnit::Time && unit != EpisodeUnit::Verified && unit != EpisodeUnit::State;
}

} // namespace

std::unique_ptr<RowsTableModel> stopsTable(QObject* parent)
{
    std::vector<RowsTableModel::Column> columns;
    for (const auto& shown : shownEpisodeColumns)
        columns.push_back({QLatin1String(shown.title), !shown.day && isNumber(shown.column)});
    return std::make_unique<RowsTableModel>(std::move(columns), namesOf(stopEpisodeColumns), true, parent);
}

void showStops(RowsTableModel& table, const std::vector<StopEpisode>& episodes, TimeRange window)
{
    table.setRows(
        episodes.size(),
        [&](std::size_t i) {
            QStringList cells;
            for (const auto& shown : shownEpisodeColumns) {
                const EpisodeCell cell = episodeCell(shown.column, i + 1, episodes[i]);
                cells.append(shown.day ? dayText(cell.time) : shownEpisodeText(cell, episodes[i]));
            }
            return cells;
        },
        [&](std::size_t i) { return cellsOf(stopEpisodeCells(i + 1, episodes[i])); },
        [&](std::size_t i) { return TimeWindow{episodes[i].start, episodes[i].allClear.value_or(window.to)}; });
}

std::unique_ptr<RowsTableModel> periodsTable(QObject* parent)
{
    return std::make_unique<RowsTableModel>(
        std::vector<RowsTableModel::Column>{{"#", true},
                                            {"Day"},
                                            {"Start"},
                                            {"End"},
                                            {"Duration", true},
                                            {"Peak"},
                                            {"Caution", true},
                                            {"Warning", true},
                                            {"Alert", true}},
        namesOf(warningPeriodColumns), true, parent);
}

void showPeriods(RowsTableModel& table, const std::vector<WarningPeriod>& periods)
{
    table.setRows(
        periods.size(),
        [&](std::size_t i) {
            const WarningPeriod& p = periods[i];
            return QStringList{QString::number(i + 1),
                               dayText(p.start),
                               timeOnDay(p.start, p.start),
                               timeOnDay(p.end, p.start),
                               formatDuration(p.end.seconds - p.start.seconds),
                               levelName(p.peakLevel),
                               formatDuration(p.level_s[0]),
                               formatDuration(p.level_s[1]),
                               formatDuration(p.level_s[2])};
        },
        [&](std::size_t i) { return cellsOf(warningPeriodCells(i + 1, periods[i])); },
        [&](std::size_t i) { return TimeWindow{periods[i].start, periods[i].end}; });
}

std::unique_ptr<RowsTableModel> daysTable(QObject* parent)
{
    std::vector<RowsTableModel::Column> columns{{"Day"},         {"Readings", true}, {"Covered", true},
                                                {"Uncovered", true}, {"Gaps", true}, {"Longest gap", true},
                                                {"Caution", true},   {"Warning", true}, {"Alert", true},
                                                {"Stopped", true},   {"Episodes", true}, {"Flashes", true}};
    double lower = 0;
    for (const double km : referenceDistancesKm) {
        columns.push_back({QString::number(lower) + u'-' + QString::number(km) + QStringLiteral(" km"), true});
        lower = km;
    }
    columns.push_back({QStringLiteral("over ") + QString::number(lower) + QStringLiteral(" km"), true});
    columns.push_back({"Closest km", true});
    columns.push_back({"Closest at"});
    columns.push_back({"Bearing", true});
    return std::make_unique<RowsTableModel>(std::move(columns), namesOf(stormReportColumns), true, parent);
}

void showDays(RowsTableModel& table, const StormReport* report, TimeRange window)
{
    if (!report) {
        table.setRows(0, {}, {});
        return;
    }
    const std::size_t days = std::size_t(report->dayCount());
    table.setRows(
        days + 1,
        [&](std::size_t i) {
            const bool total = i == days;
            const StormDay d = total ? report->total() : report->day(std::int64_t(i));
            QStringList row{total ? QStringLiteral("total") : dayText(d.midnight),
                            QString::number(d.readings),
                            formatDuration(d.covered_s),
                            formatDuration(d.uncovered_s),
                            QString::number(d.gaps),
                            formatDuration(d.longest_gap_s),
                            formatDuration(d.level_s[0]),
                            formatDuration(d.level_s[1]),
                            formatDuration(d.level_s[2]),
                            formatDuration(d.stop_s),
                            QString::number(d.episodes),
                            QString::number(d.flashes)};
            for (const std::int64_t ring : d.rings)
                row.append(QString::number(ring));
            if (d.closest) {
                row << kmText(d.closest->km)
                    << formatInstant(d.closest->time, total ? "%Y-%m-%d %H:%M:%S" : "%H:%M:%S")
                    << wholeText(d.closest->direction);
            } else {
                row << QString() << QString() << QString();
            }
            return row;
        },
        [&](std::size_t i) {
            return cellsOf(i == days ? stormTotalCells(report->total()) : stormDayCells(report->day(std::int64_t(i))));
        },
        [&](std::size_t i) {
            // The total lasts the whole window, and so every day within it.
            if (i == days)
                return TimeWindow{window.from, window.to};
            const Instant midnight = report->day(std::int64_t(i)).midnight;
            return TimeWindow{std::max(midnight, window.from),
                              std::min(Instant{midnight.seconds + secondsPerDay - 1}, window.to)};
        });
}

std::unique_ptr<RowsTableModel> notesTable(QObject* parent)
{
    return std::make_unique<RowsTableModel>(std::vector<RowsTableModel::Column>{{"Note"}},
                                            std::vector<std::string>{"note"}, false, parent);
}

void showNotes(RowsTableModel& table, const QStringList& notes)
{
    table.setRows(
        std::size_t(notes.size()), [&](std::size_t i) { return QStringList{notes[qsizetype(i)]}; },
        [&](std::size_t i) { return std::vector<std::string>{notes[qsizetype(i)].toStdString()}; });
}

} // namespace kep
