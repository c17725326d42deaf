// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The numbers under the storm viewer's charts for the visible range, counted
// by the safety log and the storm report, and the tables that show them.

#include "viewer/visible_range.h"

#include "archive/archive_series.h"
#include "report/storm_report.h"
#include "safety/safety_log.h"
#include "safety/safety_record.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kep {

// The stop episodes, warning periods and report days of one range, and
// the rest of the site's record of it: how well the warnings warned, the gaps.
struct RangeTables {
    TimeRange range;
    SafetyRecord record;  // the track's rule at its defaults
    std::optional<StormReport> report;
};

// Counts the tables of `range` from `readings`, read with every column from
// recordReadingStart before the window's start (less before it leaves the
// leads and the tracks there out). Throws Failure as the libraries do.
RangeTables countRangeTables(const ArchiveSeries& readings, TimeRange range, const SafetyRule& rule);

// The stop episodes of `tables` as the time views shade them: from each
// start to its all-clear, or to the range's end while it runs.
std::vector<TimeWindow> stopSpans(const RangeTables& tables);

// A table of library rows: each row shown in readable units (times
// hh:mm:ss, durations h:mm:ss, km with two decimals) and written as its CSV
// file writes it, for copying. A table of rows in time (stops, warning
// periods, days) lists each row whole with its span, and marks in its first
// column ("View") the rows the visible range reaches, the others dimmed, or
// lists those alone.
class RowsTableModel : public QAbstractTableModel {
public:
    struct Column {
        QString title;
        bool number = false;  // aligned to the right
    };

    // `timed`: the rows have spans, marked against the visible range.
    RowsTableModel(std::vector<Column> columns, std::vector<std::string> csvHeader, bool timed = false,
                   QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The rows of `rows` (`count` of them), each shown by `shown`, written
    // by `written` and, in a timed table, lasting `span`.
    void setRows(std::size_t count, std::function<QStringList(std::size_t)> shown,
                 std::function<std::vector<std::string>(std::size_t)> written,
                 std::function<TimeWindow(std::size_t)> span = {});

    // The visible range the rows are marked against; rows reach it when they
    // share a second with it.
    void setReach(TimeRange visible);
    // Whether only the rows that reach the visible range are listed.
    void setOnlyReached(bool only);
    bool reached(int row) const;
    // The span of a listed row; nothing in an untimed table.
    std::optional<TimeWindow> spanOf(int row) const;

    // `rows` of those listed (all listed when empty) as CSV text: the file's
    // header row, then each row as its file writes it, one line each.
    QString csvText(const std::vector<int>& rows = {}) const;
    // The row as "column: value" lines, for the row detail.
    QString rowDetail(int row) const;

private:
    void listRows();
    // The column of the library's row shown in `column`; -1 for the mark.
    int rowColumn(int column) const { return timed_ ? column - 1 : column; }

    std::vector<Column> columns_;
    std::vector<std::string> csvHeader_;
    bool timed_;
    std::vector<QStringList> shown_;
    std::vector<std::vector<std::string>> written_;
    std::vector<TimeWindow> spans_;
    std::optional<TimeRange> visible_;
    bool onlyReached_ = false;
    std::vector<std::size_t> listed_;  // the rows listed, in order
};

// The four tables of the viewer, their columns fixed, their rows set from the counted tables.
std::unique_ptr<RowsTableModel> stopsTable(QObject* parent);
std::unique_ptr<RowsTableModel> periodsTable(QObject* parent);
std::unique_ptr<RowsTableModel> daysTable(QObject* parent);
std::unique_ptr<RowsTableModel> notesTable(QObject* parent);
// `window`: the range the rows were counted over (a stop still running lasts to its end).
void showStops(RowsTableModel& table, const std::vector<StopEpisode>& episodes, TimeRange window);
void showPeriods(RowsTableModel& table, const std::vector<WarningPeriod>& periods);
void showDays(RowsTableModel& table, const StormReport* report, TimeRange window);
void showNotes(RowsTableModel& table, const QStringList& notes);

} // namespace kep
