// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/view_saving.h"

#include "chart_interface/chart_format.h"
#include "output/output_guard.h"
#include "output/output_names.h"
#include "report/storm_report_file.h"
#include "safety/safety_log_files.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLocale>
#include <QPageSize>

#include <algorithm>
#include <exception>
#include <vector>

namespace kep {

namespace {

const struct {
    SavedView view;
    const char* name;
} savedViews[] = {
    {SavedView::Warnings, "Warning levels and flags"},
    {SavedView::Flashes, "Flash distances"},
    {SavedView::Map, "Storm map"},
    {SavedView::AllThree, "All three on one page"},
};

// The platform's dialogs: which view, then where, one filter per chart format.
std::optional<ViewSaveChoice> chooseViewToSave(QWidget* parent, const std::function<QString(SavedView)>& proposed)
{
    QStringList names;
    for (const auto& saved : savedViews)
        names.append(QLatin1String(saved.name));
    bool chosen = false;
    const QString name = QInputDialog::getItem(parent, QStringLiteral("Save view"), QStringLiteral("Save"), names,
                                               1, false, &chosen);
    if (!chosen)
        return std::nullopt;
    const SavedView view = savedViews[names.indexOf(name)].view;
    QStringList filters;
    for (const ChartFormatName& format : chartFormats)
        filters.append(format.buttonText + QLatin1String(" (*.") + format.extension + u')');
    QString selected = filters.first();
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save view"), proposed(view),
                                                filters.join(QLatin1String(";;")), &selected);
    if (path.isEmpty())
        return std::nullopt;
    // A name that ends in a format's extension, in any letter case, is of
    // that format; any other gets the chosen filter's format and extension.
    const auto named = chartFormatOfExtension(QFileInfo(path).suffix(), Qt::CaseInsensitive);
    const ChartFormat format
        = named.value_or(chartFormats[std::size_t(std::max<qsizetype>(filters.indexOf(selected), 0))].format);
    if (!named)
        path += u'.' + extensionOf(format);
    return ViewSaveChoice{view, path, format};
}

QString chooseReportFolder(QWidget* parent)
{
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Save the report of the visible range in"));
}

} // namespace

QSizeF viewPaperPoints(const QLocale& locale)
{
    const bool letter = locale.measurementSystem() == QLocale::ImperialUSSystem
                        || locale.territory() == QLocale::UnitedStates || locale.territory() == QLocale::Canada;
    // From millimetres, which Qt keeps exact: its points are rounded to whole ones.
    return QPageSize(letter ? QPageSize::Letter : QPageSize::A4).size(QPageSize::Millimeter).transposed() * 72 / 25.4;
}

ViewSaving::ViewSaving() : chooseView_(chooseViewToSave), chooseFolder_(chooseReportFolder), folder_(QDir::homePath())
{
}

QString ViewSaving::proposedViewPath(SavedView view, Instant from) const
{
    const OutputFile file = view == SavedView::Warnings  ? OutputFile::WarningsChart
                            : view == SavedView::Flashes ? OutputFile::FlashesChart
                            : view == SavedView::Map     ? OutputFile::FlashMap
                                                         : OutputFile::StormView;
    return folder_ + u'/' + outputStem(file, from) + formatInstant(from, "_%H%M%S") + QStringLiteral(".png");
}

std::optional<ViewSaveChoice> ViewSaving::askView(QWidget* parent, Instant from) const
{
    return chooseView_(parent, [this, from](SavedView view) { return proposedViewPath(view, from); });
}

QString ViewSaving::saveView(const ViewSaveChoice& choice, const ViewCharts& charts, const QStringList& archives)
{
    std::vector<std::vector<PlotChart*>> page;
    switch (choice.view) {
    case SavedView::Warnings: page = {{charts.warnings}}; break;
    case SavedView::Flashes: page = {{charts.flashes}}; break;
    case SavedView::Map: page = {{charts.map}}; break;
    case SavedView::AllThree: page = {{charts.warnings, charts.flashes}, {charts.map}}; break;
    }
    for (const auto& column : page)
        for (const PlotChart* chart : column)
            if (!chart)
                return QStringLiteral("Nothing to save yet: the view is still empty");
    if (const auto clash = archiveClash(choice.path, archives))
        return *clash;
    // A PDF on the user's paper, landscape; a picture at the charts' own size.
    const bool pdf = choice.format == ChartFormat::Pdf;
    const SaveReport report = pdf ? PlotChart::savePage(page, choice.path, choice.format, viewPaperPoints(QLocale::system()))
                              : page.size() == 1 && page[0].size() == 1
                                  ? page[0][0]->save(choice.path, choice.format)
                                  : PlotChart::savePage(page, choice.path, choice.format);
    if (report.failure)
        return *report.failure + (report.note ? u'\n' + *report.note : QString());
    folder_ = QFileInfo(choice.path).absolutePath();
    return QStringLiteral("Saved ") + choice.path + (report.note ? u'\n' + *report.note : QString());
}

QString ViewSaving::saveReport(QWidget* parent, const std::optional<RangeTables>& tables,
                               const QStringList& archives) const
{
    if (!tables || !tables->report)
        return QStringLiteral("Nothing to save: no range is shown");
    const QString folder = chooseFolder_(parent);
    if (folder.isEmpty())
        return {};
    const Instant from = tables->range.from;
    for (const QString& path :
         {stormReportPath(folder, from), stopEpisodesPath(folder, from), warningPeriodsPath(folder, from)})
        if (const auto clash = archiveClash(path, archives))
            return *clash;
    try {
        writeStormReportFile(*tables->report, stormReportPath(folder, from));
        writeSafetyLogFiles(tables->record.log, folder, from);
    } catch (const std::exception& failure) {
        return QString::fromStdString(failure.what());
    }
    return QStringLiteral("Saved ") + stormReportPath(folder, from) + QStringLiteral(", ")
           + QFileInfo(stopEpisodesPath(folder, from)).fileName() + QStringLiteral(" and ")
           + QFileInfo(warningPeriodsPath(folder, from)).fileName();
}

} // namespace kep
