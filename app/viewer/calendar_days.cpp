// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/calendar_days.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>

#include <map>

namespace kep {

namespace {

// One cell of the table of days: its tooltip, or its number when it has none.
class DayCell : public QAccessibleInterface {
public:
    DayCell(QTableView* days, int row, int column) : days_(days), row_(row), column_(column) {}

    bool isValid() const override { return days_ && index().isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return days_ ? days_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(days_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name)
            return {};
        const QString tip = index().data(Qt::ToolTipRole).toString();
        return tip.isEmpty() ? index().data(Qt::DisplayRole).toString() : tip;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect cell = days_->visualRect(index());
        return QRect(days_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.focusable = true;
        state.selectable = true;
        state.selected = days_->selectionModel()->isSelected(index());
        state.focused = days_->hasFocus() && days_->currentIndex() == index();
        state.invisible = !days_->isVisible();
        return state;
    }

private:
    QModelIndex index() const { return days_->model()->index(row_, column_); }

    QPointer<QTableView> days_;
    int row_;
    int column_;
};

// The table of days, its cells numbered row by row as Qt's item views
// number them in their focus events (the calendar shows no header views).
class CalendarDays : public QAccessibleWidget {
public:
    explicit CalendarDays(QTableView* days) : QAccessibleWidget(days, QAccessible::Table) {}
    ~CalendarDays() override
    {
        for (const auto& [place, cell] : cells_)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cell));
    }

    int childCount() const override { return rows() * columns(); }

    QAccessibleInterface* child(int i) const override
    {
        if (i < 0 || i >= childCount())
            return nullptr;
        const std::pair place{i / columns(), i % columns()};
        auto found = cells_.find(place);
        if (found == cells_.end()) {
            auto* cell = new DayCell(days(), place.first, place.second);
            // Owned by Qt's cache of interfaces from now on; given up with the table.
            QAccessible::registerAccessibleInterface(cell);
            found = cells_.emplace(place, cell).first;
        }
        return found->second;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (const auto& [place, cell] : cells_)
            if (cell == child)
                return place.first * columns() + place.second;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QModelIndex at = days()->indexAt(days()->viewport()->mapFromGlobal(QPoint(x, y)));
        return at.isValid() ? child(at.row() * columns() + at.column()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex current = days()->currentIndex();
        return days()->hasFocus() && current.isValid() ? child(current.row() * columns() + current.column()) : nullptr;
    }

private:
    QTableView* days() const { return static_cast<QTableView*>(widget()); }
    int rows() const { return days()->model() ? days()->model()->rowCount() : 0; }
    int columns() const { return days()->model() ? days()->model()->columnCount() : 0; }

    mutable std::map<std::pair<int, int>, DayCell*> cells_;
};

// Qt's own factory knows no calendar's table of days by its class name, so
// this one is asked for it before Qt falls back to a plain table's.
QAccessibleInterface* calendarDaysFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QCalendarView"))
        return nullptr;
    auto* days = qobject_cast<QTableView*>(object);
    return days ? new CalendarDays(days) : nullptr;
}

} // namespace

void readCalendarDaysByTheirTips()
{
    static const bool installed = [] {
        QAccessible::installFactory(calendarDaysFactory);
        return true;
    }();
    (void)installed;
}

} // namespace kep
