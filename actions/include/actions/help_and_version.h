// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --help (-h) and --version, which the three programs answer alike before
// they look at anything else on their command line, and before a display.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kep {

// What the first --help, -h or --version among `arguments` asks for,
// wherever it stands and whatever else the line holds: `usage`, or the
// program's `name` and `version` on a line of their own. Nothing when the
// line asks for neither.
std::optional<std::string> helpOrVersion(const std::vector<std::string>& arguments, std::string_view usage,
                                         std::string_view name, std::string_view version);

} // namespace kep
