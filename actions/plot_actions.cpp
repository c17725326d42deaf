// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/plot_actions.h"

#include "action_steps.h"

#include "actions/flash_counts.h"
#include "actions/status_messages.h"
#include "archive/failure.h"
#include "archive/file_names.h"
#include "archive/output_names.h"
#include "archive/record_reader.h"
#include "archive/selection.h"
#include "archive/text_numbers.h"
#include "export/flash_detail_file.h"
#include "settings/settings_file.h"


#include <array>
#include <memory>
#include <new>

namespace kep {

namespace {

// The five date fields of one end of the window, as integers.
using DateNumbers = std::array<std::int64_t, 5>;

std::optional<Instant> instantOfNumbers(const DateNumbers& n)
{
    // Beyond any calendar range; also keeps the narrowing to int well defined.
    for (std::int64_t value : n)
        if (value < -100000 || value > 100000)
            return std::nullopt;
    return instantOf({int(n[0]), int(n[1]), int(n[2]), int(n[3]), int(n[4]), 0});
}

QString chartPath(const Window& window, ChartKind kind, const QString& plot_type)
{
    return window.Olocval + u'/' + chartFileStem(kind, window.t_start) + u'.' + plot_type;
}

// After a success: what the chart showed, for the window to show it again.
DrawnChart drawnChart(const Window& window, ChartKind kind, const QString& path, FlashChartOptions flashOptions = {})
{
    return {kind, window.series, window.t_start, window.t_end, flashOptions, path, window.Ilocval};
}

// Saves `chart` to `path`; why it failed, or what else is worth telling, goes
// to `notes`. True when the file was written.
bool saveChart(Chart& chart, const QString& path, QStringList& notes)
{
    const SaveReport report = chart.save(path);
    if (report.failure)
        notes.append(*report.failure);
    if (report.note)
        notes.append(*report.note);
    return !report.failure;
}

void storeFormSettings(ActionContext& context, const Window& window)
{
    if (!context.settingsPath)
        return;
    // A failed store leaves no message: the action's own message stands.
    storeSettings(settingsOf(context.host.form(), window.Ilocval, window.Olocval), *context.settingsPath);
}

} // namespace

std::optional<Window> frontPart(ActionContext& context, Status& status, ColumnSet columns)
{
    FormHost& host = context.host;
    Window window;
    // 1. Both folder texts are read once, here, and used for every later step.
    window.Ilocval = host.form().Ilocval;
    window.Olocval = host.form().Olocval;
    if (window.Ilocval.isEmpty() || window.Olocval.isEmpty()) {
        status.set(messages::folderPathsMissing);
        return std::nullopt;
    }

    // 2, 3. Candidates come before any look at the dates.
    status.set(messages::searching);
    const QString folderPath = window.Ilocval + u'/';
    const Candidates candidates = scanCandidates(folderPath);
    if (candidates.CSVfiles.isEmpty()) {
        status.set(messages::noCandidates);
        return std::nullopt;
    }

    // 4. Completeness: a field of blanks is not empty here.
    const Form& form = host.form();
    const std::array<const QString*, 10> fields{&form.st_yyyyval, &form.st_mmval, &form.st_ddval, &form.st_hhval,
                                                &form.st_mnval,   &form.ed_yyyyval, &form.ed_mmval, &form.ed_ddval,
                                                &form.ed_hhval,   &form.ed_mnval};
    for (const QString* field : fields) {
        if (field->isEmpty()) {
            status.set(messages::dateFieldMissing);
            return std::nullopt;
        }
    }

    // 5. All ten fields are parsed, in order, before either date is built.
    static constexpr std::array<const char*, 10> fieldNames{"start year", "start month", "start day", "start hour",
                                                            "start minute", "end year", "end month", "end day",
                                                            "end hour", "end minute"};
    std::array<DateNumbers, 2> numbers{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto value = parseInteger(fields[i]->toStdString());
        if (!value) {
            if (i == 1 || i == 6) {
                status.set(i == 1 ? messages::startMonthInvalid : messages::endMonthInvalid);
                return std::nullopt;
            }
            throw Failure(std::string("The ") + fieldNames[i] + " \"" + fields[i]->toStdString()
                                + "\" is not a whole number");
        }
        numbers[i / 5][i % 5] = *value;
    }

    // 6. The window's ends, seconds 0.
    const auto t_start = instantOfNumbers(numbers[0]);
    if (!t_start) {
        status.set(messages::startDateInvalid);
        return std::nullopt;
    }
    const auto t_end = instantOfNumbers(numbers[1]);
    if (!t_end) {
        status.set(messages::endDateInvalid);
        return std::nullopt;
    }
    window.t_start = *t_start;
    window.t_end = *t_end;

    // 7.
    if (window.t_end == window.t_start) {
        status.set(messages::emptyWindow);
        return std::nullopt;
    }
    if (window.t_end < window.t_start) {
        status.set(messages::reversedWindow);
        return std::nullopt;
    }

    // 8.
    const QStringList wanted_filelist = selectFiles(candidates, window.t_start, window.t_end);
    if (wanted_filelist.isEmpty()) {
        status.set(messages::noFilesForWindow);
        return std::nullopt;
    }

    // 9.
    status.set(messages::processing);
    window.series = std::make_shared<const ArchiveSeries>(
        readArchive(folderPath, wanted_filelist, context.encoding, columns, window.t_start, window.t_end));
    return window;
}

namespace {

// 10. Each chart is drawn by its action's tail, on a fresh chart object.
void startPlotting(Status& status)
{
    status.set(messages::plotting);
}

Outcome warningsAction(ActionContext& context, Status& status, ActionResult& result)
{
    const auto window = frontPart(context, status, ColumnSet::Warnings);
    if (!window)
        return Outcome::Refused;
    startPlotting(status);
    std::unique_ptr<Chart> chart = context.charts.drawWarnings(window->series, window->t_start, window->t_end);

    // 11.
    const QString path = chartPath(*window, ChartKind::Warnings, context.host.form().plot_type);
    const bool saved = saveChart(*chart, path, result.notes);
    chart.reset();

    // 12. A save that fails outright still stores the settings; a missing file does not.
    if (!saved) {
        status.set(messages::saveDenied);
        storeFormSettings(context, *window);
        return Outcome::Refused;
    }
    if (!pathExists(path)) {
        status.set(messages::saveDenied);
        return Outcome::Refused;
    }
    status.set(messages::plottingComplete);
    result.drawn = drawnChart(*window, ChartKind::Warnings, path);

    // 13.
    storeFormSettings(context, *window);
    return Outcome::Succeeded;
}

Outcome flashesAction(ActionContext& context, Status& status, ActionResult& result)
{
    const auto window = frontPart(context, status, ColumnSet::Flashes);
    if (!window)
        return Outcome::Refused;
    startPlotting(status);

    // 11. The range fields are read as the chart is drawn.
    const Form& form = context.host.form();
    std::optional<double> fixedTop;
    if (form.maxrange == 1) {
        fixedTop = parseReal(form.maxrangeval.toStdString());
        if (!fixedTop) {
            status.set(messages::rangeInvalid);
            return Outcome::Refused;
        }
    }
    const FlashCounts counts = countFlashes(*window->series, fixedTop);
    const FlashChartOptions options{fixedTop, form.deflines == 1};
    std::unique_ptr<Chart> chart = context.charts.drawFlashes(window->series, window->t_start, window->t_end, options);

    // 12. Without a chart file, no settings are stored, and no detail file:
    // it is written on the second core while the chart is saved, and put in
    // place only after the chart (13).
    std::optional<FlashDetailDraft> detail;
    if (context.host.form().plot_csv == 1)
        detail.emplace(*window->series, window->t_start, window->Olocval);
    const QString path = chartPath(*window, ChartKind::Flashes, context.host.form().plot_type);
    if (!saveChart(*chart, path, result.notes) || !pathExists(path)) {
        status.set(messages::saveDenied);
        return Outcome::Refused;
    }

    // 13.
    chart.reset();
    if (detail)
        detail->commit();
    status.set(messages::flashesComplete(counts, detail.has_value()));
    result.drawn = drawnChart(*window, ChartKind::Flashes, path, options);

    // 14.
    storeFormSettings(context, *window);
    return Outcome::Succeeded;
}

} // namespace

ActionResult runAction(ActionContext& context, Side side, const std::function<Outcome(Status&, ActionResult&)>& action)
{
    Status status(context.host, side);
    ActionResult result;
    try {
        result.outcome = action(status, result);
        return result;
    } catch (const std::bad_alloc&) {
        result.reason = QStringLiteral("Out of memory");
    } catch (const std::exception& error) {
        result.reason = QString::fromStdString(error.what());
    }
    result.outcome = Outcome::Failed;
    return result;
}

ActionResult plotW(ActionContext& context)
{
    return runAction(context, Side::W,
                     [&](Status& status, ActionResult& result) { return warningsAction(context, status, result); });
}

ActionResult plotF(ActionContext& context)
{
    return runAction(context, Side::F,
                     [&](Status& status, ActionResult& result) { return flashesAction(context, status, result); });
}

QString chartFileStem(ChartKind kind, Instant t_start)
{
    return outputStem(kind == ChartKind::Warnings ? OutputFile::WarningsChart : OutputFile::FlashesChart, t_start);
}

QString actionName(Side side)
{
    return side == Side::W   ? QStringLiteral("Plot warnings")
           : side == Side::F ? QStringLiteral("Plot flashes")
                             : QStringLiteral("Storm report");
}

QString failureLine(Side side, const QString& reason)
{
    return actionName(side) + QLatin1String(" failed: ") + reason;
}

QStringList standardErrorLines(Side side, const ActionResult& result)
{
    QStringList lines = result.notes;
    if (result.outcome == Outcome::Failed)
        lines.append(failureLine(side, result.reason));
    return lines;
}

} // namespace kep
