// SPDX-License-Identifier: GPL-3.0-or-later
// Times the storm viewer under the offscreen platform: how long it takes to
// show a window (read with every column, the three views drawn, then the
// tables counted), the repaint of the three views after each wheel step, and
// its memory.
//   kep-viewer-bench --archive DIR (--start "..." --end "..." | --day D | --last N)
// takes kep-storm-viewer's arguments and prints one line of results.

#include "viewer/storm_viewer.h"
#include "viewer/viewer_options.h"

#include "actions/local_clock.h"
#include "archive/text_encoding.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <vector>

namespace {

// A figure of this process from /proc/self/status, in MB (Linux).
double statusMegabytes(const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toDouble() * 1024 / 1e6;
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double milliseconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Runs the event loop until `signal` of `viewer`; false after a minute without it.
template <typename Signal>
bool waitFor(kep::StormViewer& viewer, Signal signal)
{
    QEventLoop loop;
    QObject::connect(&viewer, signal, &loop, [&loop] { loop.exit(0); });
    QTimer::singleShot(60000, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0;
}

void repaintViews(kep::StormViewer& viewer)
{
    for (const kep::ChartKind kind : {kep::ChartKind::Warnings, kep::ChartKind::Flashes, kep::ChartKind::FlashMap})
        viewer.view(kind).repaint();
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const kep::ViewerCommand command = kep::parseViewerArguments(arguments, kep::localNow());
    if (!command.error.empty() || !command.folder || !command.window) {
        std::cerr << "kep-viewer-bench takes --archive and a window as kep-storm-viewer does: " << command.error
                  << "\n";
        return 64;
    }
    int qtArgc = 3;
    char platformOption[] = "-platform";
    char platformName[] = "offscreen";
    char* qtArgv[] = {argv[0], platformOption, platformName, nullptr};
    QApplication application(qtArgc, qtArgv);
    QApplication::setStyle(QStringLiteral("Fusion"));

    kep::StormViewer viewer({kep::TextEncoding::fromLocale(), QString(), {}});
    viewer.setAttribute(Qt::WA_DeleteOnClose, false);
    viewer.resize(1440, 960);
    viewer.show();
    QApplication::processEvents();

    QElapsedTimer shown;
    shown.start();
    viewer.open(*command.folder, *command.window);
    if (!waitFor(viewer, &kep::StormViewer::readingsShown)) {
        std::cerr << "kep-viewer-bench: the window was not shown: " << viewer.message().toStdString() << "\n";
        return 1;
    }
    repaintViews(viewer);
    const double viewsSeconds = milliseconds(shown) / 1e3;
    if (!viewer.tables().tables() && !waitFor(viewer, &kep::StormViewer::tablesShown)) {
        std::cerr << "kep-viewer-bench: the tables were not counted\n";
        return 1;
    }
    const double tablesSeconds = milliseconds(shown) / 1e3;
    repaintViews(viewer);
    const double resident = statusMegabytes("VmRSS");

    // The pointer rests in the middle of the flash view; 10 steps in, then 10 out.
    kep::ChartView& flashes = viewer.view(kep::ChartKind::Flashes);
    const QPointF middle(flashes.width() / 2.0, flashes.height() / 2.0);
    std::vector<double> steps;
    for (const int angle : {120, -120}) {
        for (int step = 0; step < 10; ++step) {
            QElapsedTimer timer;
            timer.start();
            QWheelEvent wheel(middle, flashes.mapToGlobal(middle), QPoint(), QPoint(0, angle), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&flashes, &wheel);
            repaintViews(viewer);
            steps.push_back(milliseconds(timer));
        }
    }

    std::printf("viewer: %lld readings, %zu kept; shown in %.2f s (views), %.2f s (with the tables); "
                "wheel step repaint of the three views median %.1f ms, max %.1f ms; "
                "resident %.0f MB, peak %.0f MB\n",
                static_cast<long long>(viewer.readings()->readingCount), viewer.readings()->size(), viewsSeconds,
                tablesSeconds, median(steps), *std::max_element(steps.begin(), steps.end()), resident,
                statusMegabytes("VmHWM"));
    return 0;
}
