#include "program.h"

#include "app/main_window.h"

#include "archive/text_encoding.h"

#include <QApplication>

namespace kep {

int runArchivePlotter(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(KEP_APP_ID));
    // The same look everywhere; it also lets buttons show their background colours,
    // which some native styles ignore.
    QApplication::setStyle(QStringLiteral("Fusion"));

    // The encoding archive lines are decoded with, fixed for the whole run.
    const TextEncoding encoding = TextEncoding::fromLocale();
    MainWindow root(encoding);
    root.show();
    // Closing the window (nothing is stored) ends the loop and the program.
    return QApplication::exec();
}

} // namespace kep
