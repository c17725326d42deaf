// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/alarm_list.h"

#include "live/live_status_file.h"

#include <QHeaderView>
#include <QTabWidget>

#include <algorithm>

namespace kep {

AlarmList::AlarmList(QTabWidget* tabs) : QTableWidget(0, 4, tabs), tabs_(tabs)
{
    setObjectName(QStringLiteral("alarms"));
    setHorizontalHeaderLabels(
        {QStringLiteral("Time"), QStringLiteral("Event"), QStringLiteral("Present"), QStringLiteral("Acknowledged")});
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the table, as it leaves the other tables.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    setToolTip(QStringLiteral("The alarms while following, newest first; Ctrl+K acknowledges them"));
    tabs_->addTab(this, QString());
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
    setRowCount(int(entries_.size()));
    int row = 0;
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry, ++row) {
        const QString cells[] = {QString::fromStdString(statusTime(entry->time)), entry->event, entry->sentence,
                                 entry->acknowledged ? QStringLiteral("yes") : QStringLiteral("no")};
        for (int column = 0; column < 4; ++column)
            setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    resizeColumnToContents(0);
    resizeColumnToContents(1);
    const int count = unacknowledged();
    const QString title = count > 0 ? QStringLiteral("Alarms (%1)").arg(count) : QStringLiteral("Alarms");
    tabs_->setTabText(tabs_->indexOf(this), title);
    setAccessibleName(title);
    emit unacknowledgedChanged(count);
}

} // namespace kep
