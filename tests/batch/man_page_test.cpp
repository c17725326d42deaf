// SPDX-License-Identifier: GPL-3.0-or-later
// The manual page kep-plot(1) names every option the usage text names, and
// no other, and both name the chart formats the charts write.

#include "batch/batch_options.h"
#include "chart_interface/chart_format.h"
#include "test_support/man_page.h"

#include <gtest/gtest.h>

namespace kep::test {
namespace {

TEST(ManPage, NamesEveryOptionOfTheUsage)
{
    const QString roff = manPageWords(QStringLiteral(KEP_PLOT_MAN_PAGE));
    ASSERT_FALSE(roff.isEmpty()) << KEP_PLOT_MAN_PAGE;
    const QSet<QString> usage = optionsIn(QString::fromUtf8(batchUsage)) << QStringLiteral("-h");
    const QSet<QString> manual = optionsIn(roff);
    ASSERT_GE(usage.size(), 12);
    for (const QString& option : usage)
        EXPECT_TRUE(manual.contains(option)) << option.toStdString() << " is missing from the manual page";
    for (const QString& option : manual)
        EXPECT_TRUE(usage.contains(option)) << option.toStdString() << " is in the manual page only";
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
