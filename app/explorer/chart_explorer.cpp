// SPDX-License-Identifier: GPL-3.0-or-later
#include "explorer/chart_explorer.h"

#include "chart_report.h"

#include "actions/plot_actions.h"
#include "archive/output_names.h"
#include "archive/text_encoding.h"
#include "chart_interface/chart_format.h"
#include "report/storm_report_file.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcut>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <iostream>

namespace kep {

namespace {

// What a zoom key does to the visible range, and how far an arrow key moves it.
constexpr double keyZoomIn = 0.8;
constexpr double keyZoomOut = 1.25;
constexpr double keyPanShare = 0.1;

// The platform's save dialog, one filter per chart format. A name typed
// without a format's extension gets the chosen filter's.
QString chooseViewPath(QWidget* parent, const QString& proposed)
{
    QStringList filters;
    QString selected;
    const std::optional<ChartFormatName> proposedFormat = chartFormatOfExtension(QFileInfo(proposed).suffix());
    for (const ChartFormatName& format : chartFormats) {
        filters.append(format.buttonText + QLatin1String(" (*.") + format.extension + u')');
        if (proposedFormat && proposedFormat->format == format.format)
            selected = filters.last();
    }
    QString path =
        QFileDialog::getSaveFileName(parent, QStringLiteral("Save view"), proposed, filters.join(QLatin1String(";;")),
                                     &selected);
    if (path.isEmpty() || chartFormatOfExtension(QFileInfo(path).suffix()))
        return path;
    const auto chosen = filters.indexOf(selected);
    return path + u'.' + chartFormats[std::size_t(std::max<qsizetype>(chosen, 0))].extension;
}

double centre(TimeRange range)
{
    return (static_cast<double>(range.from.seconds) + static_cast<double>(range.to.seconds)) / 2;
}

QPushButton* addButton(QHBoxLayout* row, const char* name, const QString& text)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

} // namespace

ChartExplorer::ChartExplorer(const DrawnChart& drawn, QWidget* parent)
    : QWidget(parent, Qt::Window), drawn_(drawn), chooseSavePath_(chooseViewPath)
{
    setObjectName(QStringLiteral("explorer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QFileInfo(drawn_.path).fileName());

    auto* column = new QVBoxLayout(this);
    canvas_ = new ChartCanvas(drawn_, this);
    column->addWidget(canvas_, 1);

    auto* buttons = new QHBoxLayout;
    QPushButton* openChart = addButton(buttons, "openChart", QStringLiteral("Open chart"));
    connect(openChart, &QPushButton::clicked, this, [this] { openLocalFile(drawn_.path); });
    QPushButton* openFolder = addButton(buttons, "openFolder", QStringLiteral("Open output folder"));
    connect(openFolder, &QPushButton::clicked, this,
            [this] { openLocalFile(QFileInfo(drawn_.path).absolutePath()); });
    QPushButton* save = addButton(buttons, "saveView", QStringLiteral("Save view..."));
    save->setToolTip(QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText));
    connect(save, &QPushButton::clicked, this, &ChartExplorer::saveView);
    QPushButton* report = addButton(buttons, "stormReport", QStringLiteral("Storm report..."));
    connect(report, &QPushButton::clicked, this, &ChartExplorer::writeStormReport);
    buttons->addStretch(1);
    column->addLayout(buttons);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(message_);

    // The report's total row, once a report is written.
    reportTotal_ = new QTableWidget(1, int(stormReportColumnCount), this);
    reportTotal_->setObjectName(QStringLiteral("reportTotal"));
    reportTotal_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    reportTotal_->verticalHeader()->hide();
    reportTotal_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    reportTotal_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QStringList names;
    for (const std::string& name : stormReportColumns)
        names.append(QString::fromStdString(name));
    reportTotal_->setHorizontalHeaderLabels(names);
    reportTotal_->hide();
    column->addWidget(reportTotal_);

    const struct {
        QKeySequence keys;
        std::function<void()> run;
    } shortcuts[] = {
        {QKeySequence::Save, [this] { saveView(); }},
        {QKeySequence(Qt::Key_Home), [this] { canvas_->restore(); }},
        {QKeySequence(Qt::Key_Plus), [this] { canvas_->zoomTime(centre(canvas_->visibleTime()), keyZoomIn); }},
        {QKeySequence(Qt::Key_Minus), [this] { canvas_->zoomTime(centre(canvas_->visibleTime()), keyZoomOut); }},
        {QKeySequence(Qt::Key_Left), [this] { canvas_->panBy(-keyPanShare); }},
        {QKeySequence(Qt::Key_Right), [this] { canvas_->panBy(keyPanShare); }},
        {QKeySequence(Qt::Key_Up), [this] { canvas_->zoomDistance(keyZoomIn); }},
        {QKeySequence(Qt::Key_Down), [this] { canvas_->zoomDistance(keyZoomOut); }},
    };
    for (const auto& shortcut : shortcuts)
        connect(new QShortcut(shortcut.keys, this), &QShortcut::activated, this, shortcut.run);

    // The chart at its file's own size, where the screen has room for it.
    resize(sizeHint());
}

ChartExplorer::~ChartExplorer() = default;

void ChartExplorer::setSavePathChooser(SavePathChooser chooser)
{
    chooseSavePath_ = std::move(chooser);
}

QString ChartExplorer::proposedViewPath() const
{
    const QFileInfo chart(drawn_.path);
    const Instant from = canvas_->visibleTime().from;
    return chart.path() + u'/' + outputStem(outputOf(drawn_.kind), from) + formatInstant(from, "_%H%M%S") + u'.'
           + chart.suffix();
}

void ChartExplorer::saveView()
{
    const QString path = chooseSavePath_(this, proposedViewPath());
    if (path.isEmpty())
        return;
    const SaveReport report = canvas_->chart().save(path);
    QString text = report.failure ? *report.failure : QStringLiteral("Saved ") + path;
    if (report.note)
        text += u'\n' + *report.note;
    tell(text);
}

void ChartExplorer::writeStormReport()
{
    reportTotal_->hide();
    const ActionResult result = [this] {
        // The busy cursor, put back however the report ends.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto ended = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        return reportForChart(drawn_, [this](const QString& status) {
            tell(status);
            message_->repaint();
        });
    }();

    // The status the action ended on, then what else it had to say.
    QStringList lines{message_->text()};
    if (result.report)
        lines.append(stormReportPath(QFileInfo(drawn_.path).path(), drawn_.t_start));
    const QStringList errors = standardErrorLines(ActionKind::Report, result);
    for (const QString& line : errors)
        std::cerr << TextEncoding::fromLocale().encodeLenient(line) << std::endl;
    lines.append(errors);
    tell(lines.join(u'\n'));
    if (!result.report)
        return;
    const StormReportCells total = stormTotalCells(result.report->total());
    for (std::size_t c = 0; c < total.size(); ++c)
        reportTotal_->setItem(0, int(c), new QTableWidgetItem(QString::fromStdString(total[c])));
    reportTotal_->resizeColumnsToContents();
    reportTotal_->setFixedHeight(reportTotal_->horizontalHeader()->height() + reportTotal_->rowHeight(0)
                                 + reportTotal_->horizontalScrollBar()->sizeHint().height()
                                 + 2 * reportTotal_->frameWidth());
    reportTotal_->show();
}

void ChartExplorer::openLocalFile(const QString& path)
{
    // The desktop's own viewer for the file's type, or its file manager for a folder.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        tell(QString());
    else
        tell(QStringLiteral("Cannot open ") + path);
}

void ChartExplorer::tell(const QString& text)
{
    message_->setText(text);
}

} // namespace kep
