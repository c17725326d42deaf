// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/batch_options.h"

#include "actions/date_fields.h"
#include "actions/relative_window.h"
#include "actions/rule_options.h"

#include "archive/text_encoding.h"
#include "archive/text_numbers.h"
#include "chart_interface/chart_format.h"
#include "live_hook/command_words.h"
#include "live_publish/published_formats.h"

#include <QStringList>

#include <algorithm>

#include <array>
#include <set>
#include <variant>

namespace kep {

const char* const batchUsage =
    R"(Usage: kep-plot warnings|flashes|map --archive DIR --output DIR WINDOW
                [--format png|jpeg|pdf|tiff] [--csv yes|no]
                [--max-range KM] [--thresholds yes|no] [--timings]
       kep-plot report|safety --archive DIR --output DIR WINDOW
                [--radius KM] [--wait-minutes W] [--gap-minutes G]
                [--approach-minutes T] [--track-minutes P] [--pdf]
                [--timings]
       kep-plot check --archive DIR [WINDOW] [--gap-minutes G] [--csv FILE]
       kep-plot watch --archive DIR --output DIR [--every S] [--last DURATION]
                [--charts warnings,flashes,map] [--safety yes|no]
                [--radius KM] [--wait-minutes W] [--gap-minutes G]
                [--approach-minutes T] [--track-minutes P] [--on-change CMD]
                [--serve [ADDR:]PORT] [--mqtt mqtt://HOST[:PORT]/PREFIX
                [--mqtt-discovery [--mqtt-discovery-prefix P]]]
       kep-plot --help | --version
WINDOW:  --start "YYYY MM DD hh mn" --end "YYYY MM DD hh mn"
       | --day today|yesterday|YYYY-MM-DD | --last DURATION

"warnings" plots the detector's warning levels and flags, "flashes" its
flash distances, from the daily CSV files in the archive folder, and writes
the chart into the output folder, exactly as the window's "Plot warnings"
and "Plot flashes" buttons do. "map" draws where the flashes were around
the site, coloured by time: KEP5XX_flash_map_DD-MM-YYYY.<format>.

"report" writes the storm and coverage report,
KEP5XX_storm_report_DD-MM-YYYY.csv: for each day of the window how long
the detector was logging and at which warning level, its gaps, its stops
and its flashes by distance; then prints the same table.

"safety" writes the lightning safety log: the stop episodes with their
all-clear times and the leads of the warnings before them,
KEP5XX_stop_episodes_DD-MM-YYYY.csv, the warning periods,
KEP5XX_warning_periods_DD-MM-YYYY.csv, and the approach alarms raised from
the storms' tracks, KEP5XX_approach_alarms_DD-MM-YYYY.csv; with --pdf also
the log to print, KEP5XX_safety_log_DD-MM-YYYY.pdf. Then it prints both
tables and how well the approach alarm and the detector's levels 1 and 2
warned of the stops.

"check" reads the archive's files (those of the window, or all of them) and
tells what looks wrong in them: lines the reader refuses or may misread,
repeated or misplaced readings, implausible values, gaps, mixed line ends.

"watch" follows the archive while the detector writes it, until it gets
SIGINT, SIGTERM or SIGHUP: every S seconds it reads what was appended to the
day files and, when something was, draws the charts of the last DURATION again
(KEP5XX_live_warning_flags.png, KEP5XX_live_flashes_with_time.png,
KEP5XX_live_flash_map.png) and the safety log (KEP5XX_live_stop_episodes.csv,
KEP5XX_live_warning_periods.csv); each round it writes the present,
KEP5XX_live_status.json: clear, approaching, stop or unverified, since
when, the last close flash, the all-clear, the storm's track and the
approach alarm. A status line for each change, and a line for each change
appended to KEP5XX_live_events.jsonl. With --on-change it runs a command at
each change, with --serve it also serves the present over HTTP, read-only,
and with --mqtt publishes it to an MQTT broker.

  --archive DIR       folder holding the KEP_DATA_DDMMYY.CSV files
  --output DIR        folder the files are written to
  --start, --end      the window to the minute: five whole numbers separated
                      by spaces, year month day hour minute, as in
                      "2014 03 05 10 00"; each fills one date field as typed
  --day DAY           the whole calendar day DAY: today, yesterday or
                      YYYY-MM-DD, from its 00:00 to 00:00 of the next day
  --last DURATION     the DURATION up to the current minute: a whole number
                      and m, h or d (minutes, hours, days), as in 90m, 24h, 7d;
                      watch: the charts show the DURATION up to now
                      (default 24h)
  --format            chart file format (default png)
  --csv yes|no        flashes: also write the flash detail CSV file
                      (default yes)
  --csv FILE          check: also write every finding to FILE
  --max-range KM      flashes, map: fix the distance range at 0 to KM, from
                      0.01 to 10000 (default: automatic)
  --thresholds        flashes: draw the standard distance thresholds
                      (default yes)
  --radius KM         report, safety, watch: flashes this close stop outdoor
                      work, above 0 (default 18.52, 10 nautical miles)
  --wait-minutes W    report, safety, watch: the all-clear comes W minutes
                      after the last close flash; 1 to 1440 (default 30)
  --gap-minutes G     report, safety, check, watch: intervals between
                      readings longer than G minutes are gaps; 1 to 1440
                      (default 5); watch: the present is unverified after G
                      minutes without a reading
  --approach-minutes T
                      safety, watch: the approach alarm is raised when a
                      storm's flashes are expected within the radius in T
                      minutes or less; 1 to 120 (default 15)
  --track-minutes P   safety, watch: the storms' tracks are made of the
                      flashes of the last P minutes; 15 to 180 (default 30)
  --pdf               safety: also write the log to print, A4
  --every S           watch: look every S seconds, 1 to 86400 (default 60)
  --charts LIST       watch: the charts to keep up to date, any of warnings,
                      flashes and map, separated by commas (default
                      warnings,flashes)
  --safety yes|no     watch: also keep the safety log's files up to date
                      (default yes)
  --on-change CMD     watch: run CMD at each change of the present (approach,
                      approach-ended, stop, all-clear, unverified, verified),
                      its words split at blanks as written, 'single' and
                      "double" quotes and \ keeping them together, no shell;
                      the change in KEP_EVENT, KEP_STATE, KEP_SINCE,
                      KEP_ALL_CLEAR, KEP_LAST_KM, KEP_BEARING, KEP_COMPASS,
                      KEP_ETA, KEP_SPEED_KMH and KEP_STATUS_FILE; one run
                      at a time, ended after 30 s
  --serve [ADDR:]PORT watch: also serve the present on PORT: a page for a
                      phone or a wall screen, /status.json, /health,
                      /events, /metrics and the live charts; on 127.0.0.1,
                      this computer alone, unless ADDR is given (0.0.0.0 for
                      every IPv4 address, an IPv6 one in brackets); PORT 0
                      takes a free port; the address is printed at start
  --mqtt URL          watch: also publish the present, retained, to the MQTT
                      broker of URL, mqtt://HOST[:PORT]/PREFIX (port 1883
                      unless given): PREFIX/status, PREFIX/state and
                      PREFIX/available (online; offline once the watch ends)
  --mqtt-discovery    watch with --mqtt: also the discovery messages that
                      home automation reads, under homeassistant/
  --mqtt-discovery-prefix P
                      watch with --mqtt-discovery: under P/ instead
  --timings           print the time of each phase (scan, read, draw, save)
                      to standard error, for benchmarks
  --help, -h          this text
  --version           the program's name and version

--archive, --output and the window are required (check needs no output and
takes every file without a window; watch takes no window but --last). Give
the window with --start and --end, or --day, or --last. For the last two the
local clock is read once, as a calendar date and time, and the window
counted from there in calendar days and minutes: a daylight-saving change
cannot shift it. The status lines and file names are those of the same
window given with --start and --end.

Each status message is printed on its own line as the action sets it; notes
that say more go to standard error after "note: ".
Exit status: 0 after a success message, 1 after any other message of the
action, 2 after an unexpected failure (the reason is on standard error),
64 for a mistake on the command line. The settings file is neither read nor
written. For check: 0 when nothing was found, 1 when something was, 2 when
the folder cannot be read, 64 for a --csv FILE on the archive. Watch ends
with 0 at SIGINT, SIGTERM or SIGHUP, once the file it writes is whole, and
with 2 at start when it cannot listen on the --serve address or make its
MQTT client (the reason is on standard error); a folder or file it cannot
read or write is a note, and the next round tries again. Any other action
ends at once, its earlier files as they were and no temporary file left.

No file is written onto the archive: none of its day files is replaced,
under any name or link, and no file takes a name in the archive folder that
holds "KEP_DATA_" and ".CSV". Each file takes its place only once whole; a
run killed outright on a file system without unnamed temporary files may
leave a NAME.unfinished-XXXXXX beside it, which the next run that writes in
the folder removes.
)";

namespace {

// A usage error quotes what was typed; a line break or another control
// character in it is shown as \xHH, so that the error stays one line.
QString oneLine(const QString& text)
{
    QString line;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            line += c;
    }
    return line;
}

// The words kep-plot takes first, and the options each takes besides the
// archive folder (and, with a window, the window's options and --timings).
struct Verb {
    const char* word;
    BatchVerb verb;
    ActionKind action;
    bool window;  // watch has none: it follows the present
    std::set<std::string> options;
};

const Verb verbs[] = {
    // The warnings take the flash chart's options too, as they always have, and leave them unused.
    {"warnings", BatchVerb::Action, ActionKind::Warnings, true,
     {"--output", "--format", "--csv", "--max-range", "--thresholds"}},
    {"flashes", BatchVerb::Action, ActionKind::Flashes, true,
     {"--output", "--format", "--csv", "--max-range", "--thresholds"}},
    {"map", BatchVerb::Action, ActionKind::FlashMap, true, {"--output", "--format", "--max-range"}},
    {"report", BatchVerb::Action, ActionKind::Report, true,
     {"--output", "--radius", "--wait-minutes", "--gap-minutes"}},
    {"safety", BatchVerb::Action, ActionKind::Safety, true,
     {"--output", "--radius", "--wait-minutes", "--gap-minutes", "--approach-minutes", "--track-minutes", "--pdf"}},
    {"check", BatchVerb::Check, ActionKind::Report, true, {"--gap-minutes", "--csv"}},
    {"watch", BatchVerb::Watch, ActionKind::Safety, false,
     {"--output", "--every", "--last", "--charts", "--safety", "--radius", "--wait-minutes", "--gap-minutes",
      "--approach-minutes", "--track-minutes", "--on-change", "--serve", "--mqtt", "--mqtt-discovery",
      "--mqtt-discovery-prefix"}},
};

const std::set<std::string> windowOptions{"--start", "--end", "--day", "--last", "--timings"};

bool takes(const Verb& verb, const std::string& option)
{
    return option == "--archive" || verb.options.contains(option) || (verb.window && windowOptions.contains(option));
}

// The charts of --charts, "warnings,flashes,map" or any of them, each once.
std::optional<std::vector<ChartKind>> chartList(const std::string& value)
{
    const std::pair<const char*, ChartKind> names[] = {
        {"warnings", ChartKind::Warnings}, {"flashes", ChartKind::Flashes}, {"map", ChartKind::FlashMap}};
    std::vector<ChartKind> charts;
    for (const QString& word : QString::fromStdString(value).split(u',')) {
        const auto name
            = std::ranges::find_if(names, [&word](const auto& n) { return word == QLatin1String(n.first); });
        if (name == std::end(names) || std::ranges::find(charts, name->second) != charts.end())
            return std::nullopt;
        charts.push_back(name->second);
    }
    return charts;
}

// The instant of five date fields, for the check, which has no form to
// check them: nothing when they are no date and time.
std::optional<Instant> instantOfFields(const std::array<QString*, 5>& fields)
{
    std::array<std::string, 5> texts;
    for (std::size_t i = 0; i < fields.size(); ++i)
        texts[i] = fields[i]->toStdString();
    return minuteOfDateFields(texts);
}

// The usage error for a line that gives the window more than one way, or
// lacks an option the verb needs; empty when the line has what it needs.
std::string windowAndFolderError(const std::set<std::string>& given, BatchVerb verb)
{
    const bool startOrEnd = given.contains("--start") || given.contains("--end");
    if (int(startOrEnd) + int(given.contains("--day")) + int(given.contains("--last")) > 1)
        return "give the window one way only: --start and --end, --day or --last";
    if (!given.contains("--archive"))
        return "the option --archive is missing";
    if (verb != BatchVerb::Check && !given.contains("--output"))
        return "the option --output is missing";
    if (verb == BatchVerb::Action && !startOrEnd && !given.contains("--day") && !given.contains("--last"))
        return "the window is missing: give --start and --end, --day or --last";
    for (const char* option : {"--start", "--end"})
        if (startOrEnd && !given.contains(option))
            return std::string("the option ") + option + " is missing";
    return {};
}

// The discovery options go with the option they add to.
std::string mqttOptionsError(const std::set<std::string>& given)
{
    if (given.contains("--mqtt-discovery") && !given.contains("--mqtt"))
        return "the option --mqtt-discovery needs --mqtt";
    if (given.contains("--mqtt-discovery-prefix") && !given.contains("--mqtt-discovery"))
        return "the option --mqtt-discovery-prefix needs --mqtt-discovery";
    return {};
}

bool yesNo(const std::string& value, bool& flag)
{
    if (value != "yes" && value != "no")
        return false;
    flag = value == "yes";
    return true;
}

// A fixed range the axis reads plainly, its labels in plain digits: in km.
constexpr double minRangeKm = 0.01;
constexpr double maxRangeKm = 10000;

// A distance in km above 0, finite.
std::optional<double> positiveKm(const std::string& value)
{
    const auto km = parseReal(value);
    if (!km || !(*km > 0))
        return std::nullopt;
    return km;
}

} // namespace

int printUsageError(std::ostream& err, const QString& message)
{
    err << TextEncoding::fromLocale().encodeLenient(oneLine(message)) << "\nTry 'kep-plot --help'.\n";
    return 64;
}

BatchCommand parseBatchArguments(const std::vector<std::string>& arguments, const CalendarTime& now)
{
    BatchCommand command;
    PlotRequest& request = command.request;
    PlotOptions& options = request.options;
    if (arguments.empty()) {
        command.error = "name the action: warnings, flashes, map, report, safety, check or watch";
        return command;
    }
    const auto verb = std::ranges::find_if(verbs, [&](const Verb& v) { return arguments[0] == v.word; });
    if (verb == std::end(verbs)) {
        command.error = "the first word must be warnings, flashes, map, report, safety, check or watch, not \""
                        + arguments[0] + "\"";
        return command;
    }
    command.verb = verb->verb;
    command.action = verb->action;

    Form fields;
    const std::array<QString*, 5> startFields{&fields.st_yyyyval, &fields.st_mmval, &fields.st_ddval,
                                              &fields.st_hhval, &fields.st_mnval};
    const std::array<QString*, 5> endFields{&fields.ed_yyyyval, &fields.ed_mmval, &fields.ed_ddval,
                                            &fields.ed_hhval, &fields.ed_mnval};
    std::set<std::string> given;  // the options on the line
    RuleOptions rule;
    MqttOptions mqtt;
    std::string discoveryPrefix(published::discoveryPrefix);

    for (std::size_t i = 1; i < arguments.size(); i += 2) {
        const std::string& option = arguments[i];
        if (!takes(*verb, option)) {
            const bool known = std::ranges::any_of(verbs, [&](const Verb& v) { return takes(v, option); });
            command.error = known ? "the option " + option + " is not for " + arguments[0]
                                  : "unknown option \"" + option + "\"";
            return command;
        }
        if (option == "--timings" || option == "--pdf" || option == "--mqtt-discovery") {
            if (option == "--timings")
                command.timings = true;
            else if (option == "--pdf")
                options.printLog = true;
            given.insert(option);
            --i;  // takes no value
            continue;
        }
        if (i + 1 >= arguments.size()) {
            command.error = "the option " + option + " needs a value";
            return command;
        }
        const std::string& value = arguments[i + 1];
        given.insert(option);
        bool sound = true;
        if (option == "--archive") {
            request.Ilocval = QString::fromStdString(value);
            sound = !value.empty();
        } else if (option == "--output") {
            request.Olocval = QString::fromStdString(value);
            sound = !value.empty();
        } else if (option == "--start" || option == "--end") {
            // Each number fills one date field as typed: the form checks them, with its messages.
            const DateFields read = readDateFields(option, value);
            if (!read.error.empty()) {
                command.error = read.error;
                return command;
            }
            const auto& dateFields = option == "--start" ? startFields : endFields;
            for (std::size_t f = 0; f < dateFields.size(); ++f)
                *dateFields[f] = QString::fromStdString(read.fields[f]);
        } else if (option == "--last" && command.verb == BatchVerb::Watch) {
            const auto seconds = durationSeconds(value);
            sound = seconds.has_value();
            command.watch.trailingSeconds = seconds.value_or(0);
        } else if (option == "--day" || option == "--last") {
            const auto window = option == "--day" ? dayWindow(value, now) : lastWindow(value, now);
            sound = window.has_value();
            if (window) {
                request.t_start = window->t_start;
                request.t_end = window->t_end;
            }
        } else if (option == "--format") {
            const auto format = chartFormatOfExtension(QString::fromStdString(value));
            sound = format.has_value();
            options.plot_type = format.value_or(options.plot_type);
        } else if (option == "--csv" && command.verb == BatchVerb::Check) {
            command.csvPath = QString::fromStdString(value);
            sound = !value.empty();
        } else if (option == "--csv") {
            sound = yesNo(value, options.detailFile);
        } else if (option == "--max-range") {
            const auto km = positiveKm(value);
            if (!km) {
                command.error = "\"" + value + "\" is no value for " + option + ": give a distance in km above 0";
                return command;
            }
            if (option == "--max-range" && (*km < minRangeKm || *km > maxRangeKm)) {
                command.error = "\"" + value + "\" is no value for --max-range: give a distance in km from "
                                + formatShortest(minRangeKm) + " to " + formatWhole(maxRangeKm);
                return command;
            }
            options.flash.fixedTop = km;
            options.map.fixedRange = km;
        } else if (option == "--thresholds") {
            sound = yesNo(value, options.flash.thresholds);
        } else if (isRuleOption(option)) {
            command.error = readRuleOption(option, value, rule);
            if (!command.error.empty())
                return command;
        } else if (option == "--every") {
            const auto seconds = commandLineWhole(value, 1, 86400);
            sound = seconds.has_value();
            command.watch.everySeconds = seconds.value_or(command.watch.everySeconds);
        } else if (option == "--charts") {
            const auto charts = chartList(value);
            if (!charts) {
                command.error = "\"" + value + "\" is no value for --charts: give any of warnings, flashes and map, "
                                "each once, separated by commas";
                return command;
            }
            command.watch.charts = *charts;
        } else if (option == "--safety") {
            sound = yesNo(value, command.watch.safety);
        } else if (option == "--on-change") {
            const std::variant<QStringList, QString> words = commandWords(QString::fromStdString(value));
            if (const QString* why = std::get_if<QString>(&words)) {
                command.error = "\"" + value + "\" is no value for --on-change: " + why->toStdString();
                return command;
            }
            command.watch.onChange = std::get<QStringList>(words);
        } else if (option == "--serve") {
            command.watch.serve = parseServeAddress(value);
            if (!command.watch.serve) {
                command.error = "\"" + value + "\" is no value for --serve: give a port, 0 to 65535, or an "
                                "address and a port, as in 8080, 192.0.2.10:8080 or [::1]:8080";
                return command;
            }
        } else if (option == "--mqtt") {
            const std::optional<MqttTarget> target = parseMqttAddress(value);
            if (!target) {
                command.error = "\"" + value + "\" is no value for --mqtt: give mqtt://HOST[:PORT]/PREFIX, as in "
                                "mqtt://broker.local/kep/site1, PREFIX one or more topic levels without + or #";
                return command;
            }
            mqtt.target = *target;
        } else if (option == "--mqtt-discovery-prefix") {
            sound = soundTopicPrefix(value);
            discoveryPrefix = value;
        }
        if (!sound) {
            command.error = "\"" + value + "\" is no value for " + option;
            return command;
        }
    }
    options.safety = rule.over(options.safety);
    options.track = rule.overTrack(options.track);
    command.watch.track = options.track;
    command.error = windowAndFolderError(given, command.verb);
    if (command.error.empty())
        command.error = mqttOptionsError(given);
    if (!command.error.empty())
        return command;
    if (given.contains("--mqtt")) {
        if (given.contains("--mqtt-discovery"))
            mqtt.discoveryPrefix = discoveryPrefix;
        command.watch.mqtt = mqtt;
    }
    if (given.contains("--start")) {
        if (command.verb == BatchVerb::Check) {
            // The check has no form: its window is the two instants.
            const auto t_start = instantOfFields(startFields);
            const auto t_end = instantOfFields(endFields);
            if (!t_start || !t_end) {
                command.error = std::string("the ") + (t_start ? "--end" : "--start") + " date is no date and time";
                return command;
            }
            request.t_start = *t_start;
            request.t_end = *t_end;
        } else {
            fields.Ilocval = request.Ilocval;
            fields.Olocval = request.Olocval;
            command.dateFields = std::move(fields);
        }
    }
    command.hasWindow = command.verb != BatchVerb::Watch
                        && (given.contains("--start") || given.contains("--day") || given.contains("--last"));
    return command;
}

} // namespace kep
