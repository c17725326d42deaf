// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tables under the storm viewer's charts: the stop episodes (with how
// well the warnings warned of them beneath, as kep-plot safety tells it), the warning
// periods, the report's days of the window shown and its data notes, each in
// a tab, every row whole, those the visible range reaches marked (or, with
// "Visible range only", listed alone); the row under the keyboard in full
// beneath them; copying as CSV, and the button that asks for the three CSV
// files (view_saving.h).

#include "viewer/range_tables.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QTabWidget;
class QTableView;

namespace kep {

class ViewTables : public QWidget {
    Q_OBJECT

public:
    explicit ViewTables(QWidget* parent = nullptr);
    ~ViewTables() override;

    // Shows the tables counted for a range, and the notes of the readings.
    void showTables(const RangeTables& tables, const QStringList& notes);
    // Empties the tables, telling why in the notes' place.
    void clearTables(const QStringList& notes);
    const std::optional<RangeTables>& tables() const { return tables_; }
    // The visible range the rows are marked against.
    void setReach(TimeRange visible);

    RowsTableModel& stops() { return *stops_; }
    RowsTableModel& periods() { return *periods_; }
    RowsTableModel& days() { return *days_; }
    RowsTableModel& notes() { return *notes_; }
    QTabWidget* tabs() const { return tabs_; }

    // The selected rows of the tab shown (all when none is selected) as CSV,
    // onto the clipboard; the text is returned too.
    QString copyAsCsv();

    // A tab after those there, showing `model` (which outlives it) as the
    // tables show theirs, with their keys: another part's table, as the alarms'.
    QTableView* addTable(RowsTableModel& model, const char* name, const QString& title);

signals:
    // What a button came to, for the window's message line.
    void told(const QString& text);
    // "Save report..." was pressed.
    void saveReportAsked();
    // Enter or a double-click on a row of `span`.
    void rowTimeAsked(kep::TimeWindow span);

private:
    QLabel* makeScores();
    QTableView* currentTable() const;
    // The tab `step` tabs on (negative: back), round the ends; the focus goes with it from a table.
    void turnTab(int step);
    void showDetail();

    std::unique_ptr<RowsTableModel> stops_;
    std::unique_ptr<RowsTableModel> periods_;
    std::unique_ptr<RowsTableModel> days_;
    std::unique_ptr<RowsTableModel> notes_;
    QTabWidget* tabs_ = nullptr;
    QTableView* stopsView_ = nullptr;
    QLabel* scores_ = nullptr;  // the warning-performance lines of the window, under the stops' tab
    QLabel* detail_ = nullptr;
    QCheckBox* onlyReached_ = nullptr;
    std::optional<RangeTables> tables_;
};

} // namespace kep
