// SPDX-License-Identifier: GPL-3.0-or-later
// Times the chart explorer: the repaint after each wheel step, the search
// for the mark under the pointer, and the memory an open explorer adds.
//   kep-explorer-bench warnings|flashes --archive DIR --output DIR --start "..." --end "..."
// takes kep-plot's arguments, runs the action once (it writes its chart into
// DIR), opens an explorer on what it drew, under the offscreen platform, and
// prints one line of results.

#include "batch/batch_options.h"
#include "explorer/chart_explorer.h"

#include "actions/plot_actions.h"
#include "charts/chart_factory.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <vector>

namespace {

// Resident memory of this process, in bytes (Linux).
double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 : 0;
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

// Processor time of this thread, in ms: what the repaint costs, whatever
// else the machine runs meanwhile.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const kep::BatchCommand command = kep::parseBatchArguments(arguments, kep::CalendarTime{});
    if (!command.error.empty() || command.help || command.action == kep::ActionKind::Report) {
        std::cerr << "kep-explorer-bench takes kep-plot's arguments for a chart: " << command.error << "\n";
        return 64;
    }
    int qtArgc = 3;
    char platformOption[] = "-platform";
    char platformName[] = "offscreen";
    char* qtArgv[] = {argv[0], platformOption, platformName, nullptr};
    QApplication application(qtArgc, qtArgv);
    QApplication::setStyle(QStringLiteral("Fusion"));

    const auto charts = kep::makeChartMaker();
    const kep::ActionTools tools{charts.get(), kep::TextEncoding::fromLocale()};
    kep::StatusFunction silent([](const QString&) {});
    const kep::PlotOptions& options = command.request.options;
    kep::ActionResult result =
        command.dateFields
            ? kep::runFormAction(command.action, *command.dateFields, [&options] { return std::optional(options); },
                                 silent, tools)
            : kep::runAction(command.action, command.request, silent, tools);
    if (!result.drawn) {
        std::cerr << "kep-explorer-bench: the action did not succeed: " << result.reason.toStdString() << "\n";
        return 1;
    }
    const kep::DrawnChart drawn = *result.drawn;
    result = {};

    const double before = residentBytes();
    auto* explorer = new kep::ChartExplorer(drawn);
    explorer->show();
    QApplication::processEvents();
    kep::ChartCanvas& canvas = explorer->canvas();
    canvas.repaint();
    const double added = residentBytes() - before;
    const QSize screen = explorer->size();
    const double screenImageBytes = 4.0 * screen.width() * screen.height();

    // The pointer rests in the middle of the plot; 10 steps in, then 10 out.
    const QCPAxis& time = canvas.chart().timeAxis();
    const QPointF middle = canvas.widgetPoint(time.axisRect()->rect().center());
    std::vector<double> steps;
    std::vector<double> stepsCpu;
    for (const int angle : {120, -120}) {
        for (int step = 0; step < 10; ++step) {
            QElapsedTimer timer;
            timer.start();
            const double cpuStart = threadMilliseconds();
            QWheelEvent wheel(middle, canvas.mapToGlobal(middle), QPoint(), QPoint(0, angle), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&canvas, &wheel);
            canvas.repaint();
            steps.push_back(milliseconds(timer));
            stepsCpu.push_back(threadMilliseconds() - cpuStart);
        }
    }

    // The search for the mark under the pointer, across the whole window.
    std::vector<double> hovers;
    canvas.restore();
    canvas.renderIfStale();
    const QRect plot = time.axisRect()->rect();
    std::size_t found = 0;
    for (int i = 0; i < 20; ++i) {
        const QPointF pointer(plot.left() + plot.width() * (i + 0.5) / 20, plot.center().y());
        QElapsedTimer timer;
        timer.start();
        found += canvas.chart().markNear(pointer, 6).has_value() ? 1 : 0;
        hovers.push_back(milliseconds(timer));
    }

    std::printf("explorer %s: %zu readings; wheel step repaint median %.1f ms, first %.1f ms, max %.1f ms "
                "(cpu median %.1f ms, max %.1f ms); mark search median %.2f ms (%zu of 20 found); "
                "memory added %.1f MB, screen image %.1f MB\n",
                command.action == kep::ActionKind::Warnings ? "warnings" : "flashes", drawn.series->size(), median(steps), steps.front(),
                *std::max_element(steps.begin(), steps.end()), median(stepsCpu),
                *std::max_element(stepsCpu.begin(), stepsCpu.end()), median(hovers), found, added / 1e6,
                screenImageBytes / 1e6);
    delete explorer;
    return 0;
}
