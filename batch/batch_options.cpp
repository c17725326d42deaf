// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/batch_options.h"

#include "batch/relative_window.h"

#include "archive/text_numbers.h"
#include "chart_interface/chart_format.h"

#include <QStringList>

#include <algorithm>

#include <array>
#include <charconv>
#include <set>

namespace kep {

const char* const batchUsage =
    R"(Usage: kep-plot warnings|flashes --archive DIR --output DIR
                (--start "YYYY MM DD hh mn" --end "YYYY MM DD hh mn"
                 | --day today|yesterday|YYYY-MM-DD | --last DURATION)
                [--format png|jpeg|pdf|tiff] [--csv yes|no]
                [--max-range KM] [--thresholds yes|no] [--timings]
       kep-plot report --archive DIR --output DIR
                (--start "YYYY MM DD hh mn" --end "YYYY MM DD hh mn"
                 | --day today|yesterday|YYYY-MM-DD | --last DURATION)
                [--gap-minutes G] [--timings]
       kep-plot --help | --version

Plots the detector's warning levels and flags ("warnings") or its flash
distances ("flashes") for a time window from the daily CSV files in the
archive folder, and writes the chart into the output folder, exactly as the
window's "Plot warnings" and "Plot flashes" buttons do.

"report" reads the same files and writes the storm and coverage report,
KEP5XX_storm_report_DD-MM-YYYY.csv, into the output folder: for each day of
the window how long the detector was logging and at which warning level,
its gaps and its flashes by distance; then prints the same table.

  --archive DIR       folder holding the KEP_DATA_DDMMYY.CSV files
  --output DIR        folder the chart (and the flash detail file) go to
  --start, --end      the window to the minute: five whole numbers separated
                      by spaces, year month day hour minute, as in
                      "2014 03 05 10 00"; each fills one date field as typed
  --day DAY           the whole calendar day DAY: today, yesterday or
                      YYYY-MM-DD, from its 00:00 to 00:00 of the next day
  --last DURATION     the DURATION up to the current minute: a whole number
                      and m, h or d (minutes, hours, days), as in 90m, 24h, 7d
  --format            chart file format (default png)
  --csv               flashes: also write the flash detail CSV file
                      (default yes)
  --max-range KM      flashes: fix the distance axis at 0 to KM
                      (default: no limit)
  --thresholds        flashes: draw the standard distance thresholds
                      (default yes)
  --gap-minutes G     report: intervals between readings longer than G
                      minutes are gaps; a whole number from 1 to 1440
                      (default 5)
  --timings           print the time of each phase (scan, read, draw, save)
                      to standard error, for benchmarks
  --help, -h          this text
  --version           the program's name and version

--archive, --output and the window are required. Give the window with
--start and --end, or --day, or --last. For the last two the local clock is
read once, as a calendar date and time, and the window counted from there in
calendar days and minutes: a daylight-saving change cannot shift it. The
status lines and file names are those of the same window given with --start
and --end.

Each status message is printed on its own line as the action sets it.
Exit status: 0 after a success message, 1 after any other message of the
action, 2 after an unexpected failure (the reason is on standard error),
64 for a mistake on the command line. The settings file is neither read nor
written.
)";

namespace {

// The five words of `value` into `fields`, each a whole number of plain
// digits, as typed; false for any other text.
bool fillDateFields(const std::string& value, const std::array<QString*, 5>& fields)
{
    const QStringList words = QString::fromStdString(value).split(u' ', Qt::SkipEmptyParts);
    const auto digits = [](const QString& word) {
        return std::ranges::all_of(word, [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (words.size() != 5 || !std::ranges::all_of(words, digits))
        return false;
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i] = words[qsizetype(i)];
    return true;
}

// Years a detector may have logged in. The window takes any year, but a
// two-digit year on the command line is a habit that would draw an empty
// chart of the year 14.
bool plausibleYear(const QString& year)
{
    const auto value = parseInteger(year.toStdString());
    return value && *value >= 1900 && *value <= 2099;
}

// The usage error for a line that gives the window more than one way, or
// lacks an option every action needs; empty when the line has what it needs.
std::string windowAndFolderError(const std::set<std::string>& given)
{
    const bool startOrEnd = given.contains("--start") || given.contains("--end");
    if (int(startOrEnd) + int(given.contains("--day")) + int(given.contains("--last")) > 1)
        return "give the window one way only: --start and --end, --day or --last";
    for (const char* option : {"--archive", "--output"})
        if (!given.contains(option))
            return std::string("the option ") + option + " is missing";
    if (!startOrEnd && !given.contains("--day") && !given.contains("--last"))
        return "the window is missing: give --start and --end, --day or --last";
    for (const char* option : {"--start", "--end"})
        if (startOrEnd && !given.contains(option))
            return std::string("the option ") + option + " is missing";
    return {};
}

bool yesNo(const std::string& value, bool& flag)
{
    if (value != "yes" && value != "no")
        return false;
    flag = value == "yes";
    return true;
}

bool wholeNumber(const std::string& value, int low, int high, int& number)
{
    int parsed = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    if (error != std::errc() || end != value.data() + value.size() || parsed < low || parsed > high)
        return false;
    number = parsed;
    return true;
}

bool chartOnly(const std::string& option)
{
    return option == "--format" || option == "--csv" || option == "--max-range" || option == "--thresholds";
}

} // namespace

BatchCommand parseBatchArguments(const std::vector<std::string>& arguments, const CalendarTime& now)
{
    BatchCommand command;
    PlotRequest& request = command.request;
    PlotOptions& options = request.options;
    if (arguments.empty()) {
        command.error = "name the action: warnings, flashes or report";
        return command;
    }
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            command.help = true;
            return command;
        }
        if (argument == "--version") {
            command.version = true;
            return command;
        }
    }
    if (arguments[0] != "warnings" && arguments[0] != "flashes" && arguments[0] != "report") {
        command.error = "the first word must be warnings, flashes or report, not \"" + arguments[0] + "\"";
        return command;
    }
    command.action = arguments[0] == "warnings" ? ActionKind::Warnings
                     : arguments[0] == "flashes" ? ActionKind::Flashes
                                                 : ActionKind::Report;
    const bool report = command.action == ActionKind::Report;

    Form fields;
    const std::array<QString*, 5> startFields{&fields.st_yyyyval, &fields.st_mmval, &fields.st_ddval,
                                              &fields.st_hhval, &fields.st_mnval};
    const std::array<QString*, 5> endFields{&fields.ed_yyyyval, &fields.ed_mmval, &fields.ed_ddval,
                                            &fields.ed_hhval, &fields.ed_mnval};
    std::set<std::string> given;  // the options on the line

    for (std::size_t i = 1; i < arguments.size(); i += 2) {
        const std::string& option = arguments[i];
        if (option == "--timings") {
            command.timings = true;
            --i;  // takes no value
            continue;
        }
        if (i + 1 >= arguments.size()) {
            command.error = "the option " + option + " needs a value";
            return command;
        }
        const std::string& value = arguments[i + 1];
        if (report ? chartOnly(option) : option == "--gap-minutes") {
            command.error = "the option " + option + " is not for " + arguments[0];
            return command;
        }
        given.insert(option);
        bool sound = true;
        if (option == "--archive") {
            request.Ilocval = QString::fromStdString(value);
            sound = !value.empty();
        } else if (option == "--output") {
            request.Olocval = QString::fromStdString(value);
            sound = !value.empty();
        } else if (option == "--start" || option == "--end") {
            const auto& dateFields = option == "--start" ? startFields : endFields;
            if (!fillDateFields(value, dateFields)) {
                command.error = "the option " + option + " takes the date and time as five whole numbers separated "
                                "by spaces, year month day hour minute, as in \"2014 03 05 10 00\", not \"" + value + "\"";
                return command;
            }
            if (!plausibleYear(*dateFields[0])) {
                command.error = "the year " + dateFields[0]->toStdString() + " of " + option
                                + " is not one a detector logged in: give the year with four digits, 1900 to 2099";
                return command;
            }
        } else if (option == "--day" || option == "--last") {
            const auto window = option == "--day" ? dayWindow(value, now) : lastWindow(value, now);
            sound = window.has_value();
            if (window) {
                request.t_start = window->t_start;
                request.t_end = window->t_end;
            }
        } else if (option == "--format") {
            sound = std::ranges::any_of(chartFormats, [&value](const ChartFormatName& name) {
                return QLatin1String(value.data(), qsizetype(value.size())) == name.extension;
            });
            options.plot_type = QString::fromStdString(value);
        } else if (option == "--csv") {
            sound = yesNo(value, options.detailFile);
        } else if (option == "--max-range") {
            options.flash.fixedTop = parseReal(value);
            if (!options.flash.fixedTop || !(*options.flash.fixedTop > 0)) {
                command.error = "\"" + value + "\" is no value for --max-range: give a distance in km above 0";
                return command;
            }
        } else if (option == "--thresholds") {
            sound = yesNo(value, options.flash.thresholds);
        } else if (option == "--gap-minutes") {
            sound = wholeNumber(value, minGapMinutes, maxGapMinutes, options.report.gapMinutes);
        } else {
            command.error = "unknown option \"" + option + "\"";
            return command;
        }
        if (!sound) {
            command.error = "\"" + value + "\" is no value for " + option;
            return command;
        }
    }
    command.error = windowAndFolderError(given);
    if (given.contains("--start")) {
        fields.Ilocval = request.Ilocval;
        fields.Olocval = request.Olocval;
        command.dateFields = std::move(fields);
    }
    return command;
}

} // namespace kep
