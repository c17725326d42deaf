// SPDX-License-Identifier: GPL-3.0-or-later
// What the storm viewer writes: a view ("Save view..."), the tables' report
// ("Save report...") and the window's safety log ("Print log..."), never onto
// the archive shown.
#include "viewer/storm_viewer.h"

namespace kep {

void StormViewer::saveView()
{
    if (const std::optional<ViewSaveChoice> choice = saving_.askView(this, range_.shown().from))
        tell(saveView(*choice));
}

QString StormViewer::saveView(const ViewSaveChoice& choice)
{
    const ViewCharts charts{form_.warnings->chart(), form_.flashes->chart(), form_.map->chart()};
    const QString told = saving_.saveView(choice, charts, archiveFolders());
    // Drawing the file laid the charts out at its page: the views lay them out at their size again.
    for (ChartView* view : {form_.warnings, form_.flashes, form_.map})
        view->update();
    return told;
}

QString StormViewer::saveReport()
{
    return saving_.saveReport(this, form_.tables->tables(), archiveFolders());
}

QStringList StormViewer::archiveFolders() const
{
    // The folder shown, and the one about to be.
    return {kept_.folder, form_.chooser->folder()};
}

QString StormViewer::printLog()
{
    return printing_.print(this, form_.tables->tables(), kept_.folder, archiveFolders());
}

void StormViewer::tellPrinted()
{
    if (const QString text = printLog(); !text.isEmpty())
        tell(text);
}

} // namespace kep
