// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Alarms tab: each change of the present told while following, newest
// first, with its time (the round's), its event, the strip's sentence and
// whether it was acknowledged; the tab's title, and the table's accessible
// name, count those not yet acknowledged: "Alarms (2)".

#include "archive/instant.h"

#include <QString>
#include <QTableWidget>

#include <vector>

class QTabWidget;

namespace kep {

struct AlarmEntry {
    Instant time;   // the round's, shown as "YYYY-MM-DD hh:mm:ss"
    QString event;  // "Storm approaching", "Stop", ...
    QString sentence;
    bool acknowledged = false;
};

class AlarmList : public QTableWidget {
    Q_OBJECT

public:
    // A tab of `tabs`, after those it has.
    explicit AlarmList(QTabWidget* tabs);

    void add(const AlarmEntry& entry);
    // Every alarm not yet acknowledged is.
    void acknowledgeAll();
    // Oldest first.
    const std::vector<AlarmEntry>& entries() const { return entries_; }
    int unacknowledged() const;

signals:
    // The count of those not yet acknowledged changed.
    void unacknowledgedChanged(int count);

private:
    void showEntries();

    QTabWidget* tabs_;
    std::vector<AlarmEntry> entries_;
};

} // namespace kep
