// SPDX-License-Identifier: GPL-3.0-or-later
// kep-plot: the plot actions from the command line, for scheduled reports and scripts.

#include "batch/batch_options.h"
#include "batch/check_command.h"
#include "batch/safety_table.h"
#include "batch/stop_signals.h"
#include "batch/watch_command.h"
#include "phase_timer.h"
#include "program_arguments.h"
#include "report_table.h"

#include "actions/help_and_version.h"
#include "actions/local_clock.h"
#include "actions/plot_actions.h"
#include "actions/status_messages.h"
#include "archive/text_encoding.h"
#include "charts/chart_factory.h"
#include "charts/chart_fonts.h"
#include "print/safety_log_pdf.h"

#include <QApplication>
#include <QLoggingCategory>

#include <iostream>
#include <vector>

namespace {

// Prints each status message on its own line the moment it is set.
class PrintingStatus : public kep::StatusSink {
public:
    explicit PrintingStatus(kep::PhaseTimer* timer) : timer_(timer) {}

    void show(const QString& status) override
    {
        std::cout << kep::TextEncoding::fromLocale().encodeLenient(status) << std::endl;
        if (!timer_)
            return;
        if (status == kep::messages::searching)
            timer_->start("scan");
        else if (status == kep::messages::processing)
            timer_->start("read");
    }

private:
    kep::PhaseTimer* timer_;
};

int exitStatus(kep::Outcome outcome)
{
    switch (outcome) {
    case kep::Outcome::Succeeded: return 0;
    case kep::Outcome::Refused: return 1;
    case kep::Outcome::Failed: return 2;
    }
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    const kep::TextEncoding encoding = kep::TextEncoding::fromLocale();
    const std::vector<std::string> arguments = kep::programArguments(argc, argv);
    if (const auto answer = kep::helpOrVersion(arguments, kep::batchUsage, "kep-plot", KEP_VERSION)) {
        std::cout << *answer;
        return 0;
    }
    // The clock is read once: the window of --day and --last and the day file being written are of one moment.
    const kep::CalendarTime now = kep::localNow();
    const kep::BatchCommand command = kep::parseBatchArguments(arguments, now);
    if (!command.error.empty())
        return kep::printUsageError(std::cerr, "kep-plot: " + QString::fromStdString(command.error));
    // Before any thread starts: a watch finishes the file it writes before a
    // stop signal ends it; any other action ends at once, its temporary removed.
    if (command.verb == kep::BatchVerb::Watch)
        kep::holdStopSignals();
    else
        kep::endAtStopSignals();

    // The check reads files and draws nothing.
    if (command.verb == kep::BatchVerb::Check) {
        const std::optional<kep::TimeWindow> window =
            command.hasWindow ? std::optional(kep::TimeWindow{command.request.t_start, command.request.t_end})
                              : std::nullopt;
        return kep::runCheckCommand(command.request.Ilocval, window, command.request.options.safety.gapMinutes,
                                    command.csvPath, kep::instantOf(now), std::cout, std::cerr);
    }

    // The charts are drawn with widgets that are never shown: no display is
    // needed, and the off-screen platform's fonts are found first.
    kep::prepareOffscreenFonts();
    int qtArgc = 3;
    char platformOption[] = "-platform";
    char platformName[] = "offscreen";
    char* qtArgv[] = {argv[0], platformOption, platformName, nullptr};
    // Qt's start-up remarks about the desktop session (no XDG_RUNTIME_DIR under
    // cron) do not concern off-screen drawing, and standard error is kept for
    // the reasons of failures: a scheduled run that succeeds prints nothing there.
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
    QApplication application(qtArgc, qtArgv);
    QLoggingCategory::setFilterRules(QString());

    if (command.verb == kep::BatchVerb::Watch)
        return kep::runWatchCommand(command, *kep::makeLiveChartMaker(), std::cout, std::cerr);

    kep::PhaseTimer timer;
    PrintingStatus status(command.timings ? &timer : nullptr);
    const auto charts = kep::makeChartMaker();
    kep::TimedChartMaker timedCharts(*charts, timer);
    const kep::ActionTools tools{command.timings ? &timedCharts : charts.get(), encoding, nullptr,
                                 [now] { return now; }, kep::safetyLogPdf};
    const kep::ActionKind kind = command.action;
    const kep::PlotOptions& options = command.request.options;
    const kep::ActionResult result =
        command.dateFields
            ? kep::runFormAction(kind, *command.dateFields, [&options] { return std::optional(options); }, status, tools)
            : kep::runAction(kind, command.request, status, tools);
    // The tables come after the status lines.
    if (result.report)
        kep::printStormTable(*result.report, std::cout);
    if (result.safety)
        kep::printSafetyRecord(*result.safety, std::cout);
    for (const QString& line : kep::standardErrorLines(kind, result))
        std::cerr << encoding.encodeLenient(line) << std::endl;
    if (command.timings)
        timer.report(std::cerr);
    return exitStatus(result.outcome);
}
