// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/view_tables.h"

#include "viewer/spoken_text.h"

#include "archive/counted.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace kep {

ViewTables::ViewTables(QWidget* parent)
    : QWidget(parent),
      stops_(stopsTable(nullptr)),
      periods_(periodsTable(nullptr)),
      days_(daysTable(nullptr)),
      notes_(notesTable(nullptr))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tables"));
    tabs_->setAccessibleName(QStringLiteral("Tables of the visible range"));
    tabs_->setToolTip(QStringLiteral("Ctrl+Tab and Ctrl+Shift+Tab change the table; arrows move through its rows"));
    addTable(*stops_, "stops", QStringLiteral("Stops"));
    addTable(*periods_, "periods", QStringLiteral("Warning periods"));
    addTable(*days_, "days", QStringLiteral("Days"));
    addTable(*notes_, "notes", QStringLiteral("Data notes"));
    connect(tabs_, &QTabWidget::currentChanged, this, &ViewTables::showDetail);
    column->addWidget(tabs_, 1);

    detail_ = new QLabel(this);
    detail_->setObjectName(QStringLiteral("rowDetail"));
    detail_->setAccessibleName(QStringLiteral("Row in full"));
    detail_->setWordWrap(true);
    detail_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(detail_);

    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("C&opy as CSV"), this);
    copy->setObjectName(QStringLiteral("copyCsv"));
    copy->setAccessibleName(QStringLiteral("Copy as CSV"));
    copy->setToolTip(QStringLiteral("The selected rows of the table, or all of them, as CSV (Alt+O; Ctrl+C in the table)"));
    connect(copy, &QPushButton::clicked, this, [this] { copyAsCsv(); });
    auto* save = new QPushButton(QStringLiteral("Save &report..."), this);
    save->setObjectName(QStringLiteral("saveReport"));
    save->setAccessibleName(QStringLiteral("Save report"));
    save->setToolTip(QStringLiteral("Write the storm report, the stop episodes and the warning periods of the "
                                    "visible range as CSV files (Alt+R)"));
    connect(save, &QPushButton::clicked, this, &ViewTables::saveReportAsked);
    buttons->addWidget(copy);
    buttons->addWidget(save);
    buttons->addStretch(1);
    column->addLayout(buttons);
}

ViewTables::~ViewTables() = default;

QTableView* ViewTables::addTable(RowsTableModel& model, const char* name, const QString& title)
{
    auto* table = new QTableView(tabs_);
    table->setObjectName(QLatin1String(name));
    table->setAccessibleName(title);
    table->setModel(&model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->setToolTip(tabs_->toolTip() + QStringLiteral("; Ctrl+C copies the selected rows as CSV"));
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ViewTables::showDetail);
    connect(&model, &QAbstractItemModel::modelReset, table, [table] { table->resizeColumnsToContents(); });
    auto* copy = new QAction(table);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { copyAsCsv(); });
    table->addAction(copy);
    tabs_->addTab(table, title);
    return table;
}

QTableView* ViewTables::currentTable() const
{
    return qobject_cast<QTableView*>(tabs_->currentWidget());
}

void ViewTables::showTables(const RangeTables& tables, const QStringList& notes)
{
    tables_ = tables;
    showStops(*stops_, tables.safety.episodes);
    showPeriods(*periods_, tables.safety.periods);
    showDays(*days_, tables.report ? &*tables.report : nullptr);
    showNotes(*notes_, notes);
    showDetail();
}

void ViewTables::clearTables(const QStringList& notes)
{
    tables_.reset();
    showStops(*stops_, {});
    showPeriods(*periods_, {});
    showDays(*days_, nullptr);
    showNotes(*notes_, notes);
    showDetail();
}

void ViewTables::showDetail()
{
    const QTableView* table = currentTable();
    const auto* model = static_cast<const RowsTableModel*>(table->model());
    showSpokenText(*detail_, model->rowDetail(table->currentIndex().row()));
}

QString ViewTables::copyAsCsv()
{
    const QTableView* table = currentTable();
    const auto* model = static_cast<const RowsTableModel*>(table->model());
    std::set<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    const QString text = model->csvText({rows.begin(), rows.end()});
    QApplication::clipboard()->setText(text);
    const qsizetype copied = text.count(u'\n') - 1;
    emit told(QStringLiteral("Copied ") + counted(copied, QLatin1String("row"), QLatin1String("rows"))
              + QStringLiteral(" of ") + tabs_->tabText(tabs_->currentIndex()) + QStringLiteral(" as CSV"));
    return text;
}

} // namespace kep
