// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/plot_actions.h"

#include "action_steps.h"

#include "actions/flash_counts.h"
#include "actions/status_messages.h"
#include "archive/counted.h"
#include "archive/failure.h"
#include "archive/file_names.h"
#include "archive/text_numbers.h"
#include "chart_interface/flash_map_places.h"
#include "output/flash_detail_file.h"
#include "output/output_guard.h"
#include "output/output_names.h"
#include "settings/settings_file.h"

#include <memory>
#include <new>

namespace kep {

namespace {

QString chartPath(const WindowReadings& window, ChartKind kind, ChartFormat plot_type)
{
    return outputPath(window.Olocval, outputOf(kind), window.t_start, QString(extensionOf(plot_type)));
}

// After a success: what the chart showed, for a window to show it again.
DrawnChart drawnChart(const WindowReadings& window, ChartKind kind, const QString& path, const PlotOptions& options)
{
    return {kind, window.series, window.t_start, window.t_end, options.flash, path, window.Ilocval, options.map};
}

ChartMaker& chartsOf(const ActionRun& run)
{
    if (!run.tools.charts)
        throw Failure("this action draws a chart, and no chart maker was given");
    return *run.tools.charts;
}

// Saves `chart` to `path` in `format`, unless that is on the archive read;
// why it failed, or what else is worth telling, goes to the notes. True when
// the file was written.
bool saveChart(ActionRun& run, Chart& chart, const QString& path, ChartFormat format, const WindowReadings& window)
{
    if (const auto clash = archiveClash(path, window.Ilocval)) {
        run.result.notes.append(*clash);
        return false;
    }
    const SaveReport report = chart.save(path, format);
    if (report.failure) {
        run.result.notes.append(*report.failure);
        if (const auto note = outputFolderNote(window.Olocval))
            run.result.notes.append(*note);
    }
    if (report.note)
        run.result.notes.append(*report.note);
    return !report.failure;
}

// 10. Each chart is drawn by its action's own steps, on a fresh chart object.
void startPlotting(ActionRun& run)
{
    run.status.show(messages::plotting);
}

} // namespace

Outcome warningsSteps(ActionRun& run, const WindowReadings& window)
{
    startPlotting(run);
    const PlotOptions options = *run.options();
    std::unique_ptr<Chart> chart = chartsOf(run).drawWarnings(window.series, window.t_start, window.t_end);

    // 11.
    const QString path = chartPath(window, ChartKind::Warnings, options.plot_type);
    const bool saved = saveChart(run, *chart, path, options.plot_type, window);
    chart.reset();

    // 12. A save that fails outright still stores the settings; a missing file does not.
    if (!saved) {
        run.status.show(messages::saveDenied);
        run.storeSettings();
        return Outcome::Refused;
    }
    if (!pathExists(path)) {
        run.status.show(messages::saveDenied);
        return Outcome::Refused;
    }
    run.status.show(messages::plottingComplete);
    run.result.drawn = drawnChart(window, ChartKind::Warnings, path, options);

    // 13.
    run.storeSettings();
    return Outcome::Succeeded;
}

Outcome flashesSteps(ActionRun& run, const WindowReadings& window)
{
    startPlotting(run);

    // 11. The range is read as the chart is drawn.
    const auto options = run.options();
    if (!options) {
        run.status.show(messages::rangeInvalid);
        return Outcome::Refused;
    }
    const FlashCounts counts = countFlashes(*window.series, options->flash.fixedTop);
    std::unique_ptr<Chart> chart =
        chartsOf(run).drawFlashes(window.series, window.t_start, window.t_end, options->flash);

    // 12. Without a chart file, no settings are stored, and no detail file:
    // it is written on the second core while the chart is saved, and put in
    // place only after the chart (13).
    std::optional<FlashDetailDraft> detail;
    if (options->detailFile) {
        try {
            keepOffArchive(flashDetailPath(window.Olocval, window.t_start), window.Ilocval);
        } catch (const Failure& clash) {
            return saveDenied(run, clash, window.Olocval);
        }
        detail.emplace(*window.series, window.t_start, window.Olocval);
    }
    const QString path = chartPath(window, ChartKind::Flashes, options->plot_type);
    if (!saveChart(run, *chart, path, options->plot_type, window) || !pathExists(path)) {
        run.status.show(messages::saveDenied);
        return Outcome::Refused;
    }

    // 13.
    chart.reset();
    if (detail)
        detail->commit();
    run.status.show(messages::flashesComplete(counts, detail.has_value()));
    run.result.drawn = drawnChart(window, ChartKind::Flashes, path, *options);

    // 14.
    run.storeSettings();
    return Outcome::Succeeded;
}

Outcome flashMapSteps(ActionRun& run, const WindowReadings& window)
{
    startPlotting(run);
    const PlotOptions options = *run.options();
    const FlashMapCounts counts = countFlashMap(*window.series, options.map.fixedRange);
    std::unique_ptr<Chart> chart =
        chartsOf(run).drawFlashMap(window.series, window.t_start, window.t_end, options.map);
    const QString path = chartPath(window, ChartKind::FlashMap, options.plot_type);
    if (!saveChart(run, *chart, path, options.plot_type, window) || !pathExists(path)) {
        run.status.show(messages::saveDenied);
        return Outcome::Refused;
    }
    chart.reset();
    if (counts.withoutDirection > 0)
        run.result.notes.append(counted(counts.withoutDirection, QLatin1String("flash is"),
                                        QLatin1String("flashes are"))
                                + QLatin1String(" not on the map: the direction logged is not a finite number"));
    run.status.show(messages::flashesComplete({counts.flashes, counts.plotted}, false));
    run.result.drawn = drawnChart(window, ChartKind::FlashMap, path, options);
    return Outcome::Succeeded;
}

Outcome saveDenied(ActionRun& run, const Failure& reason, const QString& Olocval)
{
    run.result.notes.append(QString::fromStdString(reason.what()));
    if (const auto note = outputFolderNote(Olocval))
        run.result.notes.append(*note);
    run.status.show(messages::saveDenied);
    return Outcome::Refused;
}

namespace {

ColumnSet columnsOf(ActionKind kind)
{
    switch (kind) {
    case ActionKind::Warnings: return ColumnSet::Warnings;
    case ActionKind::Flashes:
    case ActionKind::FlashMap: return ColumnSet::Flashes;
    case ActionKind::Report:
    case ActionKind::Safety: return ColumnSet::Both;
    case ActionKind::View: return ColumnSet::All;
    }
    return ColumnSet::Both;
}

// Where the readings of a window starting at `t_start` start: the report and
// the safety log read the wait before it too, so that a stop already running
// at the window's start is seen whole; the safety log, and the storm viewer
// that scores the warnings as it does, also what its tracks and leads need.
std::function<Instant(Instant)> readingFromOf(ActionKind kind, const OptionsSource& options)
{
    if (kind != ActionKind::Report && kind != ActionKind::Safety && kind != ActionKind::View)
        return [](Instant t_start) { return t_start; };
    // The safety log's record also reads the track's period and the lead hour before it.
    if (kind == ActionKind::Safety || kind == ActionKind::View)
        return [options](Instant t_start) {
            const PlotOptions chosen = *options();
            return recordReadingStart(t_start, chosen.safety, chosen.track);
        };
    return [options](Instant t_start) { return readingStart(t_start, options()->safety); };
}

Outcome actionSteps(ActionKind kind, ActionRun& run, const WindowReadings& window)
{
    switch (kind) {
    case ActionKind::Warnings: return warningsSteps(run, window);
    case ActionKind::Flashes: return flashesSteps(run, window);
    case ActionKind::FlashMap: return flashMapSteps(run, window);
    case ActionKind::Report: return reportSteps(run, window);
    case ActionKind::Safety: return safetySteps(run, window);
    case ActionKind::View: run.result.readings = window.series; return Outcome::Succeeded;
    }
    return Outcome::Refused;
}

// Runs an action from its front part to its end. An unexpected failure ends
// it where it happens; the status keeps its last progress message and the
// reason goes back to the caller.
ActionResult runSteps(ActionKind kind, StatusSink& status, const ActionTools& tools, const OptionsSource& options,
                      std::function<void()> storeSettings,
                      const std::function<std::optional<WindowReadings>(ActionRun&)>& front)
{
    ActionResult result;
    ActionRun run{status,          tools, result, options, std::move(storeSettings), columnsOf(kind),
                  readingFromOf(kind, options), tools.watch};
    try {
        const auto window = front(run);
        result.outcome = window ? actionSteps(kind, run, *window) : Outcome::Refused;
        result.cancelled = run.cancelled;
        return result;
    } catch (const std::bad_alloc&) {
        result.reason = QStringLiteral("Out of memory");
    } catch (const std::exception& error) {
        result.reason = QString::fromStdString(error.what());
    }
    result.drawn.reset();
    result.report.reset();
    result.safety.reset();
    result.readings.reset();
    result.outcome = Outcome::Failed;
    return result;
}

// A status line of the window: the form's field, then the window shows it.
class FormStatus : public StatusSink {
public:
    FormStatus(FormHost& host, Side side) : host_(host), side_(side) {}
    void show(const QString& text) override
    {
        statusLine(host_.form(), side_) = text;
        host_.statusChanged(side_);
    }

private:
    FormHost& host_;
    Side side_;
};

ActionResult runWindowAction(ActionContext& context, Side side)
{
    FormStatus status(context.host, side);
    const ActionKind kind = actionOf(side);
    const Form& form = context.host.form();
    // The folders stored are those read at the action's start.
    const QString Ilocval = form.Ilocval;
    const QString Olocval = form.Olocval;
    const auto store = [&] {
        // A failed store leaves no message: the action's own message stands.
        if (context.settingsPath)
            storeSettings(settingsOf(context.host.form(), Ilocval, Olocval), *context.settingsPath);
    };
    return runSteps(kind, status, {&context.charts, context.encoding, nullptr, context.clock}, formOptions(form, kind),
                    store,
                    [&](ActionRun& run) { return readForm(run, form); });
}

} // namespace

ActionResult runAction(ActionKind kind, const PlotRequest& request, StatusSink& status, const ActionTools& tools)
{
    return runSteps(
        kind, status, tools, [&request] { return std::optional(request.options); }, [] {},
        [&](ActionRun& run) {
            return kind == ActionKind::View ? readArchiveWindow(run, request.Ilocval, {request.t_start, request.t_end})
                                            : readRequest(run, request);
        });
}

OptionsSource formOptions(const Form& form, ActionKind kind)
{
    return [&form, kind]() -> std::optional<PlotOptions> {
        PlotOptions options;
        options.plot_type = form.plot_type;
        options.detailFile = form.plot_csv == 1;
        options.flash.thresholds = form.deflines == 1;
        // Only the flash chart reads the range, and only it refuses a range that is no number.
        if (kind == ActionKind::Flashes && form.maxrange == 1) {
            options.flash.fixedTop = parseReal(form.maxrangeval.toStdString());
            if (!options.flash.fixedTop)
                return std::nullopt;
        }
        return options;
    };
}

ActionResult runFormAction(ActionKind kind, const Form& form, const OptionsSource& options, StatusSink& status,
                           const ActionTools& tools)
{
    return runSteps(kind, status, tools, options, [] {},
                    [&](ActionRun& run) { return readForm(run, form); });
}

ActionResult plotW(ActionContext& context)
{
    return runWindowAction(context, Side::W);
}

ActionResult plotF(ActionContext& context)
{
    return runWindowAction(context, Side::F);
}

QString actionName(ActionKind kind)
{
    switch (kind) {
    case ActionKind::Warnings: return QStringLiteral("Plot warnings");
    case ActionKind::Flashes: return QStringLiteral("Plot flashes");
    case ActionKind::Report: return QStringLiteral("Storm report");
    case ActionKind::FlashMap: return QStringLiteral("Flash map");
    case ActionKind::Safety: return QStringLiteral("Safety log");
    case ActionKind::View: return QStringLiteral("Reading");
    }
    return {};
}

QString failureLine(ActionKind kind, const QString& reason)
{
    return actionName(kind) + QLatin1String(" failed: ") + reason;
}

QStringList standardErrorLines(ActionKind kind, const ActionResult& result)
{
    QStringList lines;
    for (const QString& note : result.notes)
        lines.append(QLatin1String("note: ") + note);
    if (result.outcome == Outcome::Failed)
        lines.append(failureLine(kind, result.reason));
    return lines;
}

} // namespace kep
