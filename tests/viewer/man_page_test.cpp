// SPDX-License-Identifier: GPL-3.0-or-later
// The manual page kep-storm-viewer(1) names every option the usage text
// names and no other, and every control the F1 help lists.

#include "viewer/help_overlay.h"
#include "viewer/viewer_options.h"

#include "test_support/man_page.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kep::test {
namespace {

TEST(ViewerManPage, NamesEveryOptionOfTheUsageAndEveryKey)
{
    const QString roff = manPageWords(QStringLiteral(KEP_VIEWER_MAN_PAGE));
    ASSERT_FALSE(roff.isEmpty()) << KEP_VIEWER_MAN_PAGE;
    const QSet<QString> usage = optionsIn(QString::fromUtf8(viewerUsage)) << QStringLiteral("-h");
    const QSet<QString> manual = optionsIn(roff);
    ASSERT_GE(usage.size(), 8);
    for (const QString& option : usage)
        EXPECT_TRUE(manual.contains(option)) << option.toStdString() << " is missing from the manual page";
    for (const QString& option : manual)
        EXPECT_TRUE(usage.contains(option)) << option.toStdString() << " is in the manual page only";
    // The keys of the help, each named as the help names it.
    for (const char* keys : {"Alt+S", "Alt+T, Alt+Y, Alt+2, Alt+7", "Alt+C", "Alt+F", "Ctrl+Tab", "Ctrl+C", "Alt+O", "Alt+R",
                             "Ctrl+S", "F1", "Ctrl+wheel"}) {
        EXPECT_TRUE(roff.contains(QLatin1String(keys))) << keys;
        EXPECT_TRUE(std::any_of(viewerControls.begin(), viewerControls.end(), [keys](const ViewerControl& control) {
            return QLatin1String(control.keys).contains(QLatin1String(keys))
                   || QLatin1String(control.mouse).contains(QLatin1String(keys));
        })) << keys << " is not in the help";
    }
}

} // namespace
} // namespace kep::test
