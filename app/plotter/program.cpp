// SPDX-License-Identifier: GPL-3.0-or-later
#include "plotter/program.h"

#include "plotter/window_images.h"

#include "archive/text_encoding.h"
#include "charts/chart_factory.h"
#include "charts/chart_fonts.h"
#include "settings/settings_file.h"
#include "viewer/viewer_settings.h"

#include <QApplication>

namespace kep {

WindowSetup startupSetup()
{
    // The encoding archive lines are decoded with, fixed for the whole run.
    return {TextEncoding::fromLocale(), settingsFileName, loadWindowIcon(), loadLogo(), viewerSettingsPath()};
}

int runArchivePlotter(int argc, char* argv[])
{
    QApplication app(argc, argv);
    addProgramFonts();
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(KEP_APP_ID));
    // The same look everywhere; it also lets buttons show their background colours,
    // which some native styles ignore.
    QApplication::setStyle(QStringLiteral("Fusion"));

    // Charts are drawn off screen and only ever written to files.
    const std::unique_ptr<ChartMaker> charts = makeChartMaker();
    MainWindow root(startupSetup(), *charts);
    root.show();
    // Closing the window (nothing is stored) ends the loop and the program.
    return QApplication::exec();
}

} // namespace kep
