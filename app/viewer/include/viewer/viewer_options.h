// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of kep-storm-viewer: the archive folder, the window and
// the stop rule and the storm track's, given as kep-plot takes them.

#include "actions/rule_options.h"
#include "archive/instant.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace kep {

// --help and --version are answered before (actions/help_and_version.h).
struct ViewerCommand {
    std::optional<QString> folder;     // --archive
    std::optional<TimeWindow> window;  // --start and --end, --day or --last
    RuleOptions rule;                  // --radius, --wait-minutes, --gap-minutes, --approach-minutes, --track-minutes
    std::string error;                 // a usage error, empty when the line is sound
};

// `arguments` without the program's name and Qt's own options; `now` is the
// local date and time that --day and --last count from.
ViewerCommand parseViewerArguments(const std::vector<std::string>& arguments, const CalendarTime& now);

extern const char* const viewerUsage;

} // namespace kep
