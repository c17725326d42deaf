// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Alarms tab beside the tables: each change of the present told while
// following, newest first, with its time (the round's), its event, the
// strip's sentence and whether it was acknowledged; its title, and the
// table's accessible name, count those not yet acknowledged: "Alarms (2)".
// Copied as CSV as the tables are.

#include "viewer/range_tables.h"

#include "archive/instant.h"

#include <QObject>
#include <QString>

#include <vector>

class QTableView;

namespace kep {

class ViewTables;

struct AlarmEntry {
    Instant time;   // the round's, shown as "YYYY-MM-DD hh:mm:ss"
    QString event;  // "Storm approaching", "Stop", ...
    QString sentence;
    bool acknowledged = false;
};

class AlarmList : public QObject {
    Q_OBJECT

public:
    // A tab of `tables`, after those it has; their child.
    explicit AlarmList(ViewTables& tables);

    void add(const AlarmEntry& entry);
    // Every alarm not yet acknowledged is.
    void acknowledgeAll();
    // Oldest first.
    const std::vector<AlarmEntry>& entries() const { return entries_; }
    int unacknowledged() const;
    // The rows shown, newest first.
    const RowsTableModel& rows() const { return rows_; }
    QTableView* table() const { return table_; }

signals:
    // The count of those not yet acknowledged changed.
    void unacknowledgedChanged(int count);

private:
    void showEntries();

    ViewTables& tables_;
    RowsTableModel rows_;
    QTableView* table_ = nullptr;
    std::vector<AlarmEntry> entries_;
};

} // namespace kep
