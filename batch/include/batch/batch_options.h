// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of kep-plot, turned into an action's request.

#include "actions/form.h"
#include "actions/plot_actions.h"
#include "actions/plot_request.h"
#include "archive/instant.h"
#include "chart_interface/drawn_chart.h"
#include "live_http/present_http_server.h"
#include "live_mqtt/present_mqtt_publisher.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kep {

// What kep-plot is asked to do: an action, the archive check, or to follow
// the archive as the detector writes it.
enum class BatchVerb { Action, Check, Watch };

// kep-plot watch: what it keeps up to date, and how often it looks.
struct WatchOptions {
    int everySeconds = 60;                       // 1 to 86400
    std::int64_t trailingSeconds = 24 * 3600;    // the window runs this long up to now
    std::vector<ChartKind> charts{ChartKind::Warnings, ChartKind::Flashes};  // in the order given, each once
    bool safety = true;                          // also the safety log's two files
    std::optional<ServeAddress> serve;           // --serve: the present over HTTP as well
    std::optional<MqttOptions> mqtt;             // --mqtt: the present to a broker as well
    std::optional<QStringList> onChange;         // --on-change: the command's words, run at each change of the present
    TrackRule track;                             // --track-minutes and --approach-minutes, as the safety log takes them
};

// --help and --version are answered before (actions/help_and_version.h).
struct BatchCommand {
    BatchVerb verb = BatchVerb::Action;
    ActionKind action = ActionKind::Warnings;
    bool timings = false;  // print the time of each phase to standard error
    // The folders and the options; the window too when given with --day or --last.
    PlotRequest request;
    // --start and --end: the folders and the ten date fields as typed, which
    // the action checks with the form's messages.
    std::optional<Form> dateFields;
    bool hasWindow = false;          // the check without one reads every file
    std::optional<QString> csvPath;  // the check's file of findings
    WatchOptions watch;
    std::string error;               // a usage error, empty when the line is sound
};

// `now` is the local date and time that --day and --last count from.
BatchCommand parseBatchArguments(const std::vector<std::string>& arguments, const CalendarTime& now);

extern const char* const batchUsage;

// Prints the usage error `message` ("kep-plot: ..." or "kep-plot check:
// ...") on `err` in the locale's encoding, as one line (a control character
// in what was typed shown as \xHH), then "Try 'kep-plot --help'.". Returns
// 64, the exit status of a mistake on the command line.
int printUsageError(std::ostream& err, const QString& message);

} // namespace kep
