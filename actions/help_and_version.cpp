// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/help_and_version.h"

namespace kep {

std::optional<std::string> helpOrVersion(const std::vector<std::string>& arguments, std::string_view usage,
                                         std::string_view name, std::string_view version)
{
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h")
            return std::string(usage);
        if (argument == "--version")
            return std::string(name) + ' ' + std::string(version) + '\n';
    }
    return std::nullopt;
}

} // namespace kep
