// SPDX-License-Identifier: GPL-3.0-or-later
// The manual page kep-plot(1) names every option the usage text names, and
// no other, and both name the chart formats the charts write.

#include "batch/batch_options.h"
#include "chart_interface/chart_format.h"
#include "test_support/man_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace kep::test {
namespace {

TEST(ManPage, NamesEveryOptionOfTheUsage)
{
    expectTheOptionsOfTheUsage(QString::fromUtf8(batchUsage), QStringLiteral(KEP_PLOT_MAN_PAGE), 20);
}

// Every option the usage names is one kep-plot takes, for one action or another.
TEST(ManPage, EveryOptionOfTheUsageIsTaken)
{
    const CalendarTime now{2024, 3, 1, 8, 30, 15};
    for (const QString& named : optionsIn(QString::fromUtf8(batchUsage))) {
        const std::string option = named.toStdString();
        if (option == "--help" || option == "--version" || option == "-h")
            continue;
        const bool taken = std::ranges::any_of(
            std::array{"warnings", "flashes", "map", "report", "safety", "check", "watch"}, [&](const char* verb) {
                const std::string error = parseBatchArguments({verb, option, "x"}, now).error;
                return error != "unknown option \"" + option + "\""
                       && error.find("the option " + option + " is not for") == std::string::npos;
            });
        EXPECT_TRUE(taken) << option;
    }
}

// Both name the chart formats of the format table, in its order.
TEST(ManPage, NamesTheChartFormatsOfTheTable)
{
    QStringList extensions;
    for (const ChartFormatName& name : chartFormats)
        extensions.append(name.extension);
    const QString formats = QStringLiteral("[--format ") + extensions.join(u'|') + u']';
    EXPECT_TRUE(QString::fromUtf8(batchUsage).contains(formats)) << formats.toStdString();
    EXPECT_TRUE(manPageWords(QStringLiteral(KEP_PLOT_MAN_PAGE)).contains(formats)) << formats.toStdString();
}

} // namespace
} // namespace kep::test
