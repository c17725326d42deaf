// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/view_tables.h"

#include "viewer/spoken_text.h"

#include "archive/counted.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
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
    tabs_->setToolTip(QStringLiteral("Ctrl+Tab and Ctrl+Shift+Tab (or Ctrl+Page Down and Ctrl+Page Up) change the "
                                     "table; arrows move through its cells, Tab leaves it"));
    stopsView_ = addTable(*stops_, "stops", QStringLiteral("Stops"));
    addTable(*periods_, "periods", QStringLiteral("Warning periods"));
    addTable(*days_, "days", QStringLiteral("Days"));
    addTable(*notes_, "notes", QStringLiteral("Data notes"));
    connect(tabs_, &QTabWidget::currentChanged, this, &ViewTables::showDetail);
    // The keys that change the table, wherever the focus is among the tables.
    const std::pair<QKeySequence, int> tabKeys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},          {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1}, {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto& [keys, step] : tabKeys) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] { turnTab(step); });
    }
    column->addWidget(tabs_, 1);
    // Under the stops' table while it is shown.
    column->addWidget(makeScores());
    connect(tabs_, &QTabWidget::currentChanged, scores_, [this] { scores_->setVisible(currentTable() == stopsView_); });

    detail_ = new QLabel(this);
    detail_->setObjectName(QStringLiteral("rowDetail"));
    detail_->setAccessibleName(QStringLiteral("Row in full"));
    detail_->setWordWrap(true);
    detail_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Tab reaches it, and a screen reader reads it there.
    detail_->setFocusPolicy(Qt::StrongFocus);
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
    onlyReached_ = new QCheckBox(QStringLiteral("Visible ra&nge only"), this);
    onlyReached_->setObjectName(QStringLiteral("visibleOnly"));
    onlyReached_->setAccessibleName(QStringLiteral("Visible range only"));
    onlyReached_->setToolTip(QStringLiteral("List only the rows the visible range reaches, each whole (Alt+N); off: "
                                            "every row of the window, those outside the visible range dimmed"));
    connect(onlyReached_, &QCheckBox::toggled, this, [this](bool only) {
        for (RowsTableModel* model : {stops_.get(), periods_.get(), days_.get()})
            model->setOnlyReached(only);
        showDetail();
    });
    buttons->addWidget(copy);
    buttons->addWidget(save);
    buttons->addWidget(onlyReached_);
    buttons->addStretch(1);
    column->addLayout(buttons);
}

ViewTables::~ViewTables() = default;

QLabel* ViewTables::makeScores()
{
    scores_ = new QLabel(this);
    scores_->setObjectName(QStringLiteral("warningScores"));
    scores_->setAccessibleName(QStringLiteral("Warning performance"));
    scores_->setToolTip(QStringLiteral("How well the approach alarm and the detector's levels warned of the stops "
                                       "of the window, as kep-plot safety scores them"));
    scores_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Tab reaches it, and a screen reader reads it there.
    scores_->setFocusPolicy(Qt::StrongFocus);
    scores_->setWordWrap(true);
    return scores_;
}

QTableView* ViewTables::addTable(RowsTableModel& model, const char* name, const QString& title)
{
    auto* table = new QTableView(tabs_);
    table->setObjectName(QLatin1String(name));
    table->setAccessibleName(title);
    table->setModel(&model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab leave the table; the arrows move through its cells.
    table->setTabKeyNavigation(false);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->setToolTip(tabs_->toolTip() + QStringLiteral("; Ctrl+C copies the selected rows as CSV"));
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ViewTables::showDetail);
    // Enter or a double-click on a row shows its time in the views.
    connect(table, &QAbstractItemView::activated, this, [this, &model](const QModelIndex& index) {
        if (const std::optional<TimeWindow> span = model.spanOf(index.row()))
            emit rowTimeAsked(*span);
    });
    connect(&model, &QAbstractItemModel::modelReset, table, [table] { table->resizeColumnsToContents(); });
    auto* copy = new QAction(table);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { copyAsCsv(); });
    table->addAction(copy);
    tabs_->addTab(table, title);
    return table;
}

void ViewTables::turnTab(int step)
{
    const bool focused = tabs_->isAncestorOf(QApplication::focusWidget());
    tabs_->setCurrentIndex((tabs_->currentIndex() + step + tabs_->count()) % tabs_->count());
    if (focused)
        currentTable()->setFocus(Qt::TabFocusReason);
}

void ViewTables::setReach(TimeRange visible)
{
    for (RowsTableModel* model : {stops_.get(), periods_.get(), days_.get()})
        model->setReach(visible);
    showDetail();
}

QTableView* ViewTables::currentTable() const
{
    return qobject_cast<QTableView*>(tabs_->currentWidget());
}

void ViewTables::showTables(const RangeTables& tables, const QStringList& notes)
{
    tables_ = tables;
    showStops(*stops_, tables.record.log.episodes, tables.range);
    showPeriods(*periods_, tables.record.log.periods);
    const std::vector<QString> scores = scoreLines(tables.record.performance);
    showSpokenText(*scores_, QStringList(scores.begin(), scores.end()).join(u'\n'));
    showDays(*days_, tables.report ? &*tables.report : nullptr, tables.range);
    showNotes(*notes_, notes);
    showDetail();
}

void ViewTables::clearTables(const QStringList& notes)
{
    tables_.reset();
    showStops(*stops_, {}, {});
    showPeriods(*periods_, {});
    showSpokenText(*scores_, QString());
    showDays(*days_, nullptr, {});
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
