// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the storm viewer saves, never onto the archive shown: one view, or
// the three on one page, through the charts' saving ("Save view..."), and
// the storm report, the stop episodes and the warning periods of the
// visible range ("Save report..."). What asks the user which view and
// where is given, so that a test answers in its place.

#include "viewer/range_tables.h"

#include "archive/instant.h"
#include "charts/plot_chart.h"

#include <QString>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <optional>

class QLocale;
class QWidget;

namespace kep {

// What "Save view..." saves: one view, or the three on one page.
enum class SavedView { Warnings, Flashes, Map, AllThree };
struct ViewSaveChoice {
    SavedView view;
    QString path;
    ChartFormat format;
};
// Asks which view to save and where, offering `proposed` of each view (a
// path in the folder saved to last, named after the view and the visible
// range's start); nothing when the user cancels.
using ViewSaveChooser = std::function<std::optional<ViewSaveChoice>(
    QWidget* parent, const std::function<QString(SavedView)>& proposed)>;
// Asks the user for the folder the report's files go to; empty text when cancelled.
using ReportFolderChooser = std::function<QString(QWidget* parent)>;

// The paper a saved view's PDF is on, landscape, in points: Letter where
// `locale` measures in US units or is of the United States or Canada, A4
// elsewhere.
QSizeF viewPaperPoints(const QLocale& locale);

// The charts of the three views; null while a view is empty.
struct ViewCharts {
    PlotChart* warnings = nullptr;
    PlotChart* flashes = nullptr;
    PlotChart* map = nullptr;
};

class ViewSaving {
public:
    // The platform's dialogs; views offered in the home folder.
    ViewSaving();

    void setViewSaveChooser(ViewSaveChooser chooser) { chooseView_ = std::move(chooser); }
    void setReportFolderChooser(ReportFolderChooser chooser) { chooseFolder_ = std::move(chooser); }
    // Views are offered in `folder` until one is saved elsewhere.
    void offerIn(const QString& folder) { folder_ = folder; }

    // Where `view` is offered to be saved: the folder saved to last, the
    // view's kind of file and `from` (the visible range's start) to the second, PNG.
    QString proposedViewPath(SavedView view, Instant from) const;
    // Asks what to save and where; nothing when cancelled.
    std::optional<ViewSaveChoice> askView(QWidget* parent, Instant from) const;
    // Writes `choice` of `charts`, onto none of `archives` (output/output_guard.h); the message it leaves.
    QString saveView(const ViewSaveChoice& choice, const ViewCharts& charts, const QStringList& archives);
    // Asks for a folder and writes the report's three files of `tables`
    // into it, onto none of `archives`; the message it leaves, empty when cancelled.
    QString saveReport(QWidget* parent, const std::optional<RangeTables>& tables, const QStringList& archives) const;

private:
    ViewSaveChooser chooseView_;
    ReportFolderChooser chooseFolder_;
    QString folder_;  // where views were saved last
};

} // namespace kep
