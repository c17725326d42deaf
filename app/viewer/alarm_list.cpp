// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/alarm_list.h"

#include "viewer/view_tables.h"

#include "live/live_status_file.h"

#include <QTabWidget>
#include <QTableView>

#include <algorithm>

namespace kep {

AlarmList::AlarmList(ViewTables& tables)
    : QObject(&tables),
      tables_(tables),
      rows_({{QStringLiteral("Time")}, {QStringLiteral("Event")}, {QStringLiteral("Present")},
             {QStringLiteral("Acknowledged")}},
            {"time", "event", "present", "acknowledged"})
{
    table_ = tables_.addTable(rows_, "alarms", QStringLiteral("Alarms"));
    showEntries();
}

void AlarmList::add(const AlarmEntry& entry)
{
    entries_.push_back(entry);
    showEntries();
}

void AlarmList::acknowledgeAll()
{
    if (unacknowledged() == 0)
        return;
    for (AlarmEntry& entry : entries_)
        entry.acknowledged = true;
    showEntries();
}

int AlarmList::unacknowledged() const
{
    return int(std::count_if(entries_.begin(), entries_.end(), [](const AlarmEntry& e) { return !e.acknowledged; }));
}

void AlarmList::showEntries()
{
    const auto cells = [this](std::size_t row) {
        const AlarmEntry& entry = entries_[entries_.size() - 1 - row];
        return QStringList{QString::fromStdString(statusTime(entry.time)), entry.event, entry.sentence,
                           entry.acknowledged ? QStringLiteral("yes") : QStringLiteral("no")};
    };
    rows_.setRows(entries_.size(), cells, [cells](std::size_t row) {
        std::vector<std::string> written;
        for (const QString& cell : cells(row))
            written.push_back(cell.toStdString());
        return written;
    });
    const int count = unacknowledged();
    const QString title = count > 0 ? QStringLiteral("Alarms (%1)").arg(count) : QStringLiteral("Alarms");
    QTabWidget* tabs = tables_.tabs();
    tabs->setTabText(tabs->indexOf(table_), title);
    table_->setAccessibleName(title);
    emit unacknowledgedChanged(count);
}

} // namespace kep
