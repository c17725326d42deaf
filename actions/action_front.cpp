// SPDX-License-Identifier: GPL-3.0-or-later
// Steps 1 to 9, common to every action, on a typed request or on the form.

#include "action_steps.h"

#include "actions/status_messages.h"
#include "archive/failure.h"
#include "archive/reading_notes.h"
#include "archive/record_reader.h"
#include "archive/selection.h"
#include "archive/text_numbers.h"

#include <array>
#include <memory>

namespace kep {

namespace {

// Steps 1 to 3: both folders given, then the archive folder's candidates,
// which come before any look at the window.
std::optional<Candidates> candidatesOf(ActionRun& run, const QString& Ilocval, const QString& Olocval)
{
    if (Ilocval.isEmpty() || Olocval.isEmpty()) {
        run.status.show(messages::folderPathsMissing);
        return std::nullopt;
    }
    run.status.show(messages::searching);
    Candidates candidates = scanCandidates(Ilocval + u'/');
    if (candidates.CSVfiles.isEmpty()) {
        run.status.show(messages::noCandidates);
        return std::nullopt;
    }
    return candidates;
}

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

// Steps 4 to 6: the ten date fields as typed.
std::optional<TimeWindow> windowOfFields(ActionRun& run, const Form& form)
{
    // 4. Completeness: a field of blanks is not empty here.
    const std::array<const QString*, 10> fields{&form.st_yyyyval, &form.st_mmval, &form.st_ddval, &form.st_hhval,
                                                &form.st_mnval,   &form.ed_yyyyval, &form.ed_mmval, &form.ed_ddval,
                                                &form.ed_hhval,   &form.ed_mnval};
    for (const QString* field : fields) {
        if (field->isEmpty()) {
            run.status.show(messages::dateFieldMissing);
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
                run.status.show(i == 1 ? messages::startMonthInvalid : messages::endMonthInvalid);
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
        run.status.show(messages::startDateInvalid);
        return std::nullopt;
    }
    const auto t_end = instantOfNumbers(numbers[1]);
    if (!t_end) {
        run.status.show(messages::endDateInvalid);
        return std::nullopt;
    }
    return TimeWindow{*t_start, *t_end};
}

// Beside "Requested dates not found in this folder": the window searched and
// the days the folder's files are named after.
QString searchedNote(const Candidates& candidates, const TimeWindow& window)
{
    QString note = QLatin1String("searched ") + formatInstant(window.t_start, "%Y-%m-%d %H:%M")
                   + QLatin1String(" to ") + formatInstant(window.t_end, "%Y-%m-%d %H:%M");
    std::optional<QString> first, last;
    for (const QString& key : candidates.keyTexts) {
        if (const auto midnight = dayOfKey(key)) {
            const QString day = formatInstant(*midnight, "%Y-%m-%d");
            if (!first || day < *first)
                first = day;
            if (!last || day > *last)
                last = day;
        }
    }
    if (first)
        note += QLatin1String("; the folder's day files cover ") + *first + QLatin1String(" to ") + *last;
    else
        note += QLatin1String("; no file of the folder is named after a day");
    return note;
}

// Steps 7 to 9: the order of the window, the files of the window and their readings.
std::optional<WindowReadings> readWindow(ActionRun& run, const Candidates& candidates, const QString& Ilocval,
                                         const QString& Olocval, const TimeWindow& window)
{
    // 7.
    if (window.t_end == window.t_start) {
        run.status.show(messages::emptyWindow);
        return std::nullopt;
    }
    if (window.t_end < window.t_start) {
        run.status.show(messages::reversedWindow);
        return std::nullopt;
    }

    // 8.
    const Instant readingFrom = run.readingFrom(window.t_start);
    const QStringList wanted_filelist = selectFiles(candidates, readingFrom, window.t_end);
    if (wanted_filelist.isEmpty()) {
        run.status.show(messages::noFilesForWindow);
        run.result.notes.append(searchedNote(candidates, window));
        return std::nullopt;
    }

    // 9.
    run.status.show(messages::processing);
    const QString folder = Ilocval + u'/';
    const std::optional<Instant> now = instantOf(run.tools.clock());
    std::optional<ArchiveSeries> read;
    if (run.watch)
        read = readArchive(folder, wanted_filelist, run.tools.encoding, run.columns, readingFrom, window.t_end,
                           *run.watch, now);
    else
        read = readArchive(folder, wanted_filelist, run.tools.encoding, run.columns, readingFrom, window.t_end, now);
    if (!read) {
        run.cancelled = true;
        return std::nullopt;
    }
    auto series = std::make_shared<const ArchiveSeries>(std::move(*read));
    run.result.notes.append(noteSentences(series->notes));
    // Files that hold nothing yet, as a new day's file at midnight, are as good as no file.
    if (series->notes.emptyFiles.size() == std::size_t(wanted_filelist.size())) {
        run.status.show(messages::noFilesForWindow);
        run.result.notes.append(searchedNote(candidates, window));
        return std::nullopt;
    }
    return WindowReadings{Ilocval, Olocval, window.t_start, window.t_end, std::move(series)};
}

} // namespace

std::optional<WindowReadings> readRequest(ActionRun& run, const PlotRequest& request)
{
    const auto candidates = candidatesOf(run, request.Ilocval, request.Olocval);
    if (!candidates)
        return std::nullopt;
    return readWindow(run, *candidates, request.Ilocval, request.Olocval, {request.t_start, request.t_end});
}

std::optional<WindowReadings> readArchiveWindow(ActionRun& run, const QString& Ilocval, const TimeWindow& window)
{
    const auto candidates = candidatesOf(run, Ilocval, Ilocval);
    if (!candidates)
        return std::nullopt;
    return readWindow(run, *candidates, Ilocval, Ilocval, window);
}

std::optional<WindowReadings> readForm(ActionRun& run, const Form& form)
{
    // 1. Both folder texts are read once, here, and used for every later step.
    const QString Ilocval = form.Ilocval;
    const QString Olocval = form.Olocval;
    const auto candidates = candidatesOf(run, Ilocval, Olocval);
    if (!candidates)
        return std::nullopt;
    const auto window = windowOfFields(run, form);
    if (!window)
        return std::nullopt;
    return readWindow(run, *candidates, Ilocval, Olocval, *window);
}

} // namespace kep
