// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/viewer_options.h"

#include "actions/date_fields.h"
#include "actions/relative_window.h"

#include <set>

namespace kep {

const char* const viewerUsage =
    R"(Usage: kep-storm-viewer [--archive DIR]
                        [--start "YYYY MM DD hh mn" --end "YYYY MM DD hh mn"
                         | --day today|yesterday|YYYY-MM-DD | --last 90m|24h|7d]
                        [--radius KM] [--wait-minutes W] [--gap-minutes G]
                        [--approach-minutes T] [--track-minutes P]
                        [Qt options]
       kep-storm-viewer --help | --version

Opens the storm viewer on a KEP-5XX thunderstorm detector's archive folder
over a window: the warning levels and flags, the flash distances and the
storm map, linked in time, with the stop episodes, warning periods and days
of the visible range. Without a folder, a window or a part of the stop
rule or the track, those it used last.

  --archive DIR   the folder of the detector's day files
  --start, --end  the window's ends, year month day hour minute
  --day D         the whole calendar day D: today, yesterday or YYYY-MM-DD
  --last N        the N minutes (m), hours (h) or days (d) up to this minute
  --radius KM     flashes this close stop outdoor work, above 0 (at
                  first 18.52, 10 nautical miles)
  --wait-minutes W
                  the all-clear comes W minutes after the last close
                  flash; 1 to 1440 (at first 30)
  --gap-minutes G
                  intervals between readings longer than G minutes are
                  gaps, 1 to 1440 (at first 5); the present is unverified
                  after G minutes without a reading
  --approach-minutes T
                  while following, the approach alarm is raised when a
                  storm's flashes are expected within the radius in T
                  minutes or less; 1 to 120 (at first 15)
  --track-minutes P
                  the storms' tracks are made of the flashes of the last
                  P minutes; 15 to 180 (at first 30)
  --help, -h      this text
  --version       the program's name and version

F1 in the window lists its mouse and key controls. See kep-storm-viewer(1).
)";

ViewerCommand parseViewerArguments(const std::vector<std::string>& arguments, const CalendarTime& now)
{
    ViewerCommand command;
    std::set<std::string> given;
    std::optional<Instant> start, end;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option != "--archive" && option != "--start" && option != "--end" && option != "--day"
            && option != "--last" && !isRuleOption(option)) {
            command.error = "unknown option \"" + option + "\"";
            return command;
        }
        if (!given.insert(option).second) {
            command.error = "the option " + option + " is given twice";
            return command;
        }
        if (++i >= arguments.size()) {
            command.error = "the option " + option + " needs a value";
            return command;
        }
        const std::string& value = arguments[i];
        if (option == "--archive") {
            if (value.empty()) {
                command.error = "the option --archive needs a folder";
                return command;
            }
            command.folder = QString::fromStdString(value);
        } else if (isRuleOption(option)) {
            command.error = readRuleOption(option, value, command.rule);
            if (!command.error.empty())
                return command;
        } else if (option == "--start" || option == "--end") {
            const DateFields read = readDateFields(option, value);
            command.error = read.error;
            if (!command.error.empty())
                return command;
            std::optional<Instant>& minute = option == "--start" ? start : end;
            minute = minuteOfDateFields(read.fields);
            if (!minute) {
                command.error = "the option " + option + " names no date and time: \"" + value + "\"";
                return command;
            }
        } else {
            command.window = option == "--day" ? dayWindow(value, now) : lastWindow(value, now);
            if (!command.window) {
                command.error = option == "--day" ? "the option --day takes today, yesterday or YYYY-MM-DD, not \""
                                                        + value + "\""
                                                  : "the option --last takes a number of minutes, hours or days "
                                                    "such as 90m, 24h or 7d, not \"" + value + "\"";
                return command;
            }
        }
    }
    const bool startOrEnd = given.contains("--start") || given.contains("--end");
    if (int(startOrEnd) + int(given.contains("--day")) + int(given.contains("--last")) > 1) {
        command.error = "give the window one way only: --start and --end, --day or --last";
        return command;
    }
    if (startOrEnd) {
        if (!start || !end) {
            command.error = "give both --start and --end";
            return command;
        }
        if (!(*start < *end)) {
            command.error = "the window's end must come after its start";
            return command;
        }
        command.window = TimeWindow{*start, *end};
    }
    return command;
}

} // namespace kep
