// SPDX-License-Identifier: GPL-3.0-or-later
// kep-storm-viewer: the storm viewer as a program of its own.

#include "viewer/storm_viewer.h"
#include "viewer/viewer_options.h"
#include "viewer/viewer_settings.h"

#include "actions/help_and_version.h"
#include "actions/local_clock.h"
#include "actions/relative_window.h"
#include "output/file_replacement.h"
#include "archive/text_encoding.h"
#include "charts/chart_fonts.h"

#include <QApplication>
#include <QIcon>

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

int usageError(const std::string& error)
{
    std::cerr << "kep-storm-viewer: " << error << "\nTry 'kep-storm-viewer --help'.\n";
    return 64;
}

} // namespace

int main(int argc, char* argv[])
{
    // Answered before Qt starts, so that they need no display.
    if (const auto answer = kep::helpOrVersion(std::vector<std::string>(argv + 1, argv + argc), kep::viewerUsage,
                                               "kep-storm-viewer", KEP_VERSION)) {
        std::cout << *answer;
        return 0;
    }
    bool qtOptions = false;
    std::vector<std::string> raw;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Qt's own options (-platform, -style...) take one dash.
        qtOptions = qtOptions || (argument.size() > 1 && argument[0] == '-' && argument[1] != '-');
        raw.emplace_back(argument);
        // Every option of the viewer's own takes a value, which may start with one dash ("--radius -1").
        if (argument.starts_with("--") && i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--"))
            raw.emplace_back(argv[++i]);
    }
    // A wrong line is refused before Qt starts too, unless Qt's options are
    // in it: only Qt can take them out.
    if (!qtOptions) {
        const kep::ViewerCommand command = kep::parseViewerArguments(raw, kep::localNow());
        if (!command.error.empty())
            return usageError(command.error);
    }
    // Before any thread starts: a stop signal (a closed terminal, the session's end) leaves no temporary file.
    kep::removeTemporariesAtStopSignals();
    QApplication app(argc, argv);
    kep::addProgramFonts();
    QCoreApplication::setApplicationName(QStringLiteral("kep-storm-viewer"));
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(KEP_VIEWER_ID));
    QApplication::setStyle(QStringLiteral("Fusion"));

    // Qt took its own options out of the arguments.
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        arguments.push_back(argument.toStdString());
    const kep::CalendarTime now = kep::localNow();
    const kep::ViewerCommand command = kep::parseViewerArguments(arguments, now);
    if (!command.error.empty())
        return usageError(command.error);

    auto* viewer = new kep::StormViewer({kep::TextEncoding::fromLocale(), kep::viewerSettingsPath(), command.rule});
    viewer->setWindowIcon(QIcon::fromTheme(QStringLiteral(KEP_VIEWER_ID), QIcon(QStringLiteral(":/KEP_storm_viewer_icon_128.png"))));
    // What the line leaves out comes from the settings: the folder shown
    // last, and the window shown last or else today.
    const kep::ViewerSettings& last = viewer->kept();
    const QString folder = command.folder.value_or(last.folder);
    const kep::TimeWindow window =
        command.window ? *command.window : last.window.value_or(*kep::dayWindow("today", now));
    if (!folder.isEmpty())
        viewer->open(folder, window);
    viewer->show();
    return QApplication::exec();
}
