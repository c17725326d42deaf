// SPDX-License-Identifier: GPL-3.0-or-later
// --help, -h and --version, as each of the three programs answers them.

#include "actions/help_and_version.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kep {
namespace {

TEST(HelpAndVersion, TheFirstAskWinsWhereverItStandsAndWhateverElseTheLineHolds)
{
    const std::string usage = "Usage: kep-plot ...\n";
    const std::string version = "kep-plot 1.2.3\n";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::optional<std::string> answer;
    } rows[] = {
        {"nothing", {}, std::nullopt},
        {"an action", {"warnings", "--archive", "in"}, std::nullopt},
        {"help", {"--help"}, usage},
        {"short help", {"-h"}, usage},
        {"version", {"--version"}, version},
        {"help after an unknown option", {"warnings", "--bogus", "--help"}, usage},
        {"help as an option's value", {"--archive", "-h"}, usage},
        {"help before the version", {"-h", "--version"}, usage},
        {"the version before help", {"--version", "--help"}, version},
        {"look-alikes", {"--helps", "-help", "--version=1", "help", "-H"}, std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(helpOrVersion(row.arguments, usage, "kep-plot", "1.2.3"), row.answer) << row.name;
}

} // namespace
} // namespace kep
