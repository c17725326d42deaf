// SPDX-License-Identifier: GPL-3.0-or-later
// The manual page kep-plot(1) names every option the usage text names, and no other.

#include "batch/batch_options.h"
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

} // namespace
} // namespace kep::test
