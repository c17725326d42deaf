// SPDX-License-Identifier: GPL-3.0-or-later
// Plots the flashes of an archive through the window, opens the chart
// explorer from the status line and saves a picture of it zoomed in:
//   kep-explorer-snapshot <archive folder> <output folder> <picture.png>
// The window shows 4 to 7 March 2014, the explorer 14:30 to 23:30 on the 6th,
// the storm of the README's sample archive. The settings file is written in
// the current folder, as the program writes it.

#include "program.h"
#include "snapshot.h"
#include "status_line.h"

#include "charts/chart_factory.h"
#include "explorer/chart_explorer.h"

#include <QApplication>
#include <QPushButton>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    if (argc != 4) {
        QTextStream(stderr) << "Usage: kep-explorer-snapshot <archive folder> <output folder> <picture.png>\n";
        return 2;
    }
    const QString picture = QString::fromLocal8Bit(argv[3]);

    const std::unique_ptr<kep::ChartMaker> charts = kep::makeChartMaker();
    kep::MainWindow window(kep::startupSetup(), *charts);
    kep::fillIn(window, {
        {"Ilocval", QString::fromLocal8Bit(argv[1])}, {"Olocval", QString::fromLocal8Bit(argv[2])},
        {"st_yyyyval", "2014"}, {"st_mmval", "03"}, {"st_ddval", "04"}, {"st_hhval", "00"}, {"st_mnval", "00"},
        {"ed_yyyyval", "2014"}, {"ed_mmval", "03"}, {"ed_ddval", "07"}, {"ed_hhval", "00"}, {"ed_mnval", "00"},
    });
    window.show();
    window.findChild<QPushButton*>(QStringLiteral("plotF"))->click();
    if (!window.findChild<kep::StatusLine*>(QStringLiteral("Fstatus"))->explore()) {
        QTextStream(stderr) << "Plot flashes did not succeed: " << window.form().Fstatus << "\n";
        return 1;
    }
    auto* explorer = window.findChild<kep::ChartExplorer*>();
    explorer->canvas().showTime({*kep::instantOf({2014, 3, 6, 14, 30, 0}), *kep::instantOf({2014, 3, 6, 23, 30, 0})});

    return kep::savePictureWhenShown(*explorer, picture);
}
