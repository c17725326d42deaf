// SPDX-License-Identifier: GPL-3.0-or-later
#include "plotter/main_window.h"

#include "char_widths.h"
#include "flat_button_style.h"
#include "status_line.h"

#include "chart_interface/chart_format.h"
#include "viewer/storm_viewer.h"
#include "settings/settings_file.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

#include <iostream>

namespace kep {

// A form field that a group of radio buttons shows and sets, as text.
struct OptionField {
    std::function<QString(const Form&)> get;
    std::function<void(Form&, const QString&)> set;
};

namespace {

constexpr int entryChars = 8;
constexpr int actionButtonChars = 12;
constexpr int statusChars = 55;

// Background colours, named as in the X11 colour names.
constexpr const char* grey = "#BEBEBE";
constexpr const char* yellow = "#FFFF00";
constexpr const char* lightSkyBlue = "#87CEFA";
constexpr const char* warningsStatusColour = "#FFFFE6";
constexpr const char* flashesStatusColour = "#E7F5FE";

// "left" in the form's grid: natural size at the left of the cell.
constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
// "stretch": fills its cells from left to right.
constexpr Qt::Alignment stretch = Qt::AlignVCenter;


void setColour(QWidget* widget, QPalette::ColorRole role, const char* colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, QColor(QLatin1String(colour)));
    widget->setPalette(palette);
}

// Every radio button is a Tab stop of its own, in creation order; Qt would
// otherwise keep a single stop per group once one of its buttons had focus.
class RadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QRadioButton::focusInEvent(event);
        for (QAbstractButton* sibling : group()->buttons())
            sibling->setFocusPolicy(focusPolicy());
    }
};

// Places `widget` with outer spacing around it, as a padded cell of the grid.
void addPadded(QGridLayout* grid, QWidget* widget, int row, int column, const QMargins& spacing)
{
    auto* cell = new QHBoxLayout;
    cell->setContentsMargins(spacing);
    cell->addWidget(widget, 0, left);
    grid->addLayout(cell, row, column);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, const char* colour, QStyle* flat)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->setStyle(flat);
    setColour(button, QPalette::Button, colour);
    return button;
}

// A chart format, its buttons' values its extensions.
OptionField formatField(ChartFormat Form::*field)
{
    return {[field](const Form& form) { return QString(extensionOf(form.*field)); },
            [field](Form& form, const QString& value) {
                form.*field = chartFormatOfExtension(value).value_or(form.*field);
            }};
}

OptionField flagField(int Form::*field)
{
    return {[field](const Form& form) { return QString::number(form.*field); },
            [field](Form& form, const QString& value) { form.*field = value.toInt(); }};
}

} // namespace

MainWindow::MainWindow(WindowSetup setup, ChartMaker& charts)
    : encoding_(std::move(setup.encoding)),
      settingsPath_(std::move(setup.settingsPath)),
      viewerSettingsPath_(std::move(setup.viewerSettingsPath)),
      charts_(charts),
      chooseFolder_([](QWidget* parent) { return QFileDialog::getExistingDirectory(parent); })
{
    setObjectName(QStringLiteral("root"));
    setWindowTitle(QStringLiteral("Morvane KEP-5XX Thunderstorm detector archive plotter"));
    setWindowIcon(setup.icon);

    // `vis` keeps its natural size in the top left corner however large the window grows.
    auto* rootGrid = new QGridLayout(this);
    rootGrid->setContentsMargins(0, 0, 0, 0);
    auto* vis = new QWidget(this);
    vis->setObjectName(QStringLiteral("vis"));
    rootGrid->addWidget(vis, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    // Rows and columns are numbered from 1, as in the form's layout table.
    auto* grid = new QGridLayout(vis);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);

    form_ = formOf(loadSettings(settingsPath_));

    // Created in the order the Tab key visits them.
    QLineEdit* Ilocval = addEntry(grid, "Ilocval", "CSV data files folder", &Form::Ilocval, 1, 2, 5);
    QLineEdit* Olocval = addEntry(grid, "Olocval", "Graph output folder", &Form::Olocval, 2, 2, 5);
    addEntry(grid, "st_yyyyval", "Start year", &Form::st_yyyyval, 3, 2);
    addEntry(grid, "st_mmval", "Start month", &Form::st_mmval, 3, 3);
    addEntry(grid, "st_ddval", "Start day", &Form::st_ddval, 3, 4);
    addEntry(grid, "st_hhval", "Start hour", &Form::st_hhval, 3, 5);
    addEntry(grid, "st_mnval", "Start minute", &Form::st_mnval, 3, 6);
    addEntry(grid, "ed_yyyyval", "End year", &Form::ed_yyyyval, 4, 2);
    addEntry(grid, "ed_mmval", "End month", &Form::ed_mmval, 4, 3);
    addEntry(grid, "ed_ddval", "End day", &Form::ed_ddval, 4, 4);
    addEntry(grid, "ed_hhval", "End hour", &Form::ed_hhval, 4, 5);
    addEntry(grid, "ed_mnval", "End minute", &Form::ed_mnval, 4, 6);

    // The three coloured buttons share one style, kept as long as the window.
    auto* flat = new FlatButtonStyle;
    flat->setParent(this);
    const QMargins browseSpacing(2, 0, 2, 0);
    QPushButton* Idir_browse = makeButton(vis, "Idir_browse", QStringLiteral("Browse"), grey, flat);
    Idir_browse->setAccessibleDescription(QStringLiteral("Choose the CSV data files folder"));
    connect(Idir_browse, &QPushButton::clicked, this, [this, Ilocval] { browse(Ilocval, &Form::Ilocval); });
    addPadded(grid, Idir_browse, 1, 7, browseSpacing);
    QPushButton* Odir_browse = makeButton(vis, "Odir_browse", QStringLiteral("Browse"), grey, flat);
    Odir_browse->setAccessibleDescription(QStringLiteral("Choose the graph output folder"));
    connect(Odir_browse, &QPushButton::clicked, this, [this, Olocval] { browse(Olocval, &Form::Olocval); });
    addPadded(grid, Odir_browse, 2, 7, browseSpacing);

    const QStringList noYes{QStringLiteral("No"), QStringLiteral("Yes")};
    const QStringList zeroOne{QStringLiteral("0"), QStringLiteral("1")};
    QStringList formatTexts;
    QStringList formatValues;
    for (const ChartFormatName& format : chartFormats) {
        formatTexts.append(format.buttonText);
        formatValues.append(format.extension);
    }
    addOptionGroup(grid, "plot_type", "Graph format", formatTexts, formatValues, formatField(&Form::plot_type), 5);
    addOptionGroup(grid, "plot_csv", "Write flash details to CSV?", noYes, zeroOne, flagField(&Form::plot_csv), 6);
    addOptionGroup(grid, "maxrange", "Max range to plot (km)", {QStringLiteral("No limit"), QStringLiteral("Fixed at:")},
                   zeroOne, flagField(&Form::maxrange), 7);
    addEntry(grid, "maxrangeval", "Max range to plot (km)", &Form::maxrangeval, 7, 4);
    addOptionGroup(grid, "deflines", "Plot standard distance thresholds?", noYes, zeroOne, flagField(&Form::deflines),
                   8);

    QPushButton* plotW = makeButton(vis, "plotW", actionName(ActionKind::Warnings), yellow, flat);
    setWidthInChars(plotW, actionButtonChars);
    connect(plotW, &QPushButton::clicked, this, [this] { runAction(Side::W); });
    addPadded(grid, plotW, 9, 1, QMargins(0, 5, 0, 5));
    QPushButton* plotF = makeButton(vis, "plotF", actionName(ActionKind::Flashes), lightSkyBlue, flat);
    setWidthInChars(plotF, actionButtonChars);
    connect(plotF, &QPushButton::clicked, this, [this] { runAction(Side::F); });
    grid->addWidget(plotF, 10, 1, left);

    const struct { const char* text; int row; int column; } labels[] = {
        {"CSV data files folder", 1, 1},
        {"Graph output folder", 2, 1},
        {"Start date yyyy mm dd hh mn", 3, 1},
        {"End date yyyy mm dd hh mn", 4, 1},
        {"Graph format", 5, 1},
        {"Write flash details to CSV?", 6, 1},
        {"Max range to plot (km)", 7, 1},
        {"km", 7, 5},
        {"Plot standard distance thresholds?", 8, 1},
    };
    for (const auto& label : labels)
        grid->addWidget(new QLabel(QLatin1String(label.text), vis), label.row, label.column, left);

    auto* logo = new QLabel(vis);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(setup.logo);
    grid->addWidget(logo, 6, 6, 2, 3, left);

    Wstatus_ = addStatusLine(grid, "Wstatus", "Warnings status", warningsStatusColour, 9);
    Fstatus_ = addStatusLine(grid, "Fstatus", "Flashes status", flashesStatusColour, 10);
}

MainWindow::~MainWindow() = default;

QLineEdit* MainWindow::addEntry(QGridLayout* grid, const char* name, const char* accessibleName,
                                QString Form::*field, int row, int column, int columnSpan)
{
    auto* entry = new CharWidthEdit(entryChars, grid->parentWidget());
    entry->setObjectName(QLatin1String(name));
    entry->setAccessibleName(QLatin1String(accessibleName));
    entry->setText(form_.*field);
    // Every change counts, typed or not: assistive tools, undo and Browse set the text too.
    connect(entry, &QLineEdit::textChanged, this, [this, field](const QString& text) { form_.*field = text; });
    grid->addWidget(entry, row, column, 1, columnSpan, stretch);
    return entry;
}

// One radio button per option in columns 2, 3, ... of `row`. Button i stands
// for values[i]; the group shows the field's current value as selected.
void MainWindow::addOptionGroup(QGridLayout* grid, const char* name, const char* rowLabel, const QStringList& texts,
                                const QStringList& values, const OptionField& field, int row)
{
    auto* group = new QButtonGroup(this);
    group->setObjectName(QLatin1String(name));
    for (int i = 0; i < texts.size(); ++i) {
        auto* button = new RadioButton(texts[i], grid->parentWidget());
        button->setObjectName(QLatin1String(name) + QLatin1Char('_') + values[i]);
        button->setAccessibleDescription(QLatin1String(rowLabel));
        group->addButton(button, i);
        button->setChecked(values[i] == field.get(form_));
        grid->addWidget(button, row, 2 + i, left);
    }
    connect(group, &QButtonGroup::idToggled, this, [this, field, values](int id, bool checked) {
        if (checked)
            field.set(form_, values[id]);
    });
}

StatusLine* MainWindow::addStatusLine(QGridLayout* grid, const char* name, const char* description,
                                      const char* colour, int row)
{
    auto* status = new StatusLine(QLatin1String(description), QColor(QLatin1String(colour)), grid->parentWidget());
    status->setObjectName(QLatin1String(name));
    setWidthInChars(status, statusChars);
    grid->addWidget(status, row, 2, 1, 5, left);
    connect(status, &StatusLine::viewerRequested, this, &MainWindow::openViewer);
    return status;
}

void MainWindow::setFolderChooser(FolderChooser chooser)
{
    chooseFolder_ = std::move(chooser);
}

void MainWindow::browse(QLineEdit* entry, QString Form::*field)
{
    // A cancelled chooser gives empty text, which empties the field.
    form_.*field = chooseFolder_(this);
    entry->setText(form_.*field);
}

void MainWindow::statusChanged(Side side)
{
    if (side == Side::W)
        Wstatus_->showStatus(form_.Wstatus);
    else
        Fstatus_->showStatus(form_.Fstatus);
    // Draw the new text now: the action goes on as soon as this returns.
    QCoreApplication::processEvents();
}

void MainWindow::runAction(Side side)
{
    // A press delivered while an action runs (at one of its status changes) is
    // ignored: actions never nest.
    if (actionRunning_)
        return;
    StatusLine* status = side == Side::W ? Wstatus_ : Fstatus_;
    // The readings of the last success are let go before new ones are read.
    status->holdChart(std::nullopt);
    ActionResult result;
    {
        actionRunning_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto ended = qScopeGuard([this] {
            actionRunning_ = false;
            QApplication::restoreOverrideCursor();
        });
        ActionContext context{*this, charts_, encoding_, settingsPath_};
        result = side == Side::W ? plotW(context) : plotF(context);
    }
    for (const QString& line : standardErrorLines(actionOf(side), result))
        std::cerr << encoding_.encodeLenient(line) << std::endl;
    // The line keeps its last progress message, marked as failed.
    if (result.outcome == Outcome::Failed)
        status->markFailed(failureLine(actionOf(side), result.reason));
    if (result.outcome == Outcome::Succeeded)
        status->holdChart(result.drawn);
    if (closeRequested_)
        close();
}

void MainWindow::openViewer(const DrawnChart& drawn)
{
    // The storm viewer in a window of its own, closed with this one; it
    // deletes itself, and lets go of its readings, when closed.
    auto* viewer = new StormViewer({encoding_, viewerSettingsPath_, {}}, this);
    viewer->showDrawn(drawn);
    viewer->show();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The window must outlive a running action: the action goes on to its end,
    // then the window closes. Closing stores nothing.
    if (actionRunning_) {
        closeRequested_ = true;
        event->ignore();
        return;
    }
    for (StormViewer* viewer : findChildren<StormViewer*>(Qt::FindDirectChildrenOnly))
        viewer->close();
    event->accept();
}

} // namespace kep
