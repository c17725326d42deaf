// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the window filled in with an example and saves a picture of it:
//   kep-window-snapshot [--failed] <picture.png>
// With --failed, "Plot warnings" is pressed first: the example's archive
// folder does not exist here, so its status line shows the failed mark.
// Run it from a folder that holds the icon and the logo, as the program is run.

#include "plotter/program.h"
#include "snapshot.h"

#include "charts/chart_factory.h"

#include <QApplication>
#include <QPushButton>
#include <QTextStream>

#include <string_view>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    const bool failed = argc == 3 && argv[1] == std::string_view("--failed");
    if (argc != 2 && !failed) {
        QTextStream(stderr) << "Usage: kep-window-snapshot [--failed] <picture.png>\n";
        return 2;
    }
    const QString picture = QString::fromLocal8Bit(argv[argc - 1]);

    const std::unique_ptr<kep::ChartMaker> charts = kep::makeChartMaker();
    kep::MainWindow window(kep::startupSetup(), *charts);
    kep::fillIn(window, {
        {"Ilocval", "C:/KEP/archive"}, {"Olocval", "C:/KEP/graphs"},
        {"st_yyyyval", "2014"}, {"st_mmval", "03"}, {"st_ddval", "05"}, {"st_hhval", "10"}, {"st_mnval", "00"},
        {"ed_yyyyval", "2014"}, {"ed_mmval", "03"}, {"ed_ddval", "05"}, {"ed_hhval", "12"}, {"ed_mnval", "00"},
    });
    window.form().Wstatus = QStringLiteral("Plotting complete");
    window.form().Fstatus = QStringLiteral("Plotting and csv file complete (1234 flashes, 1234 plotted)");
    window.show();
    window.statusChanged(kep::Side::W);
    window.statusChanged(kep::Side::F);
    if (failed)
        window.findChild<QPushButton*>(QStringLiteral("plotW"))->click();

    return kep::savePictureWhenShown(window, picture);
}
