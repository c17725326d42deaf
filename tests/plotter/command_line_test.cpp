// SPDX-License-Identifier: GPL-3.0-or-later
// kep-archive-plotter's --version and --help: answered with no display at
// all, before Qt would look for one; kep-archive-plotter(1) names the
// options its help names, and no other.

#include "test_support/child_process.h"
#include "test_support/man_page.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using kep::test::ChildRun;

ChildRun runWithoutDisplay(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    // A watchdog: a window that opened after all would wait for ever.
    return kep::test::runChild(KEP_ARCHIVE_PLOTTER_PATH, arguments, QDir::tempPath(), environment, 30000);
}

TEST(WindowCommandLine, VersionAndHelpNeedNoDisplay)
{
    const ChildRun version = runWithoutDisplay({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.errors.toStdString();
    EXPECT_EQ(version.lines, QStringList{"kep-archive-plotter " KEP_VERSION});
    EXPECT_EQ(version.errors.toStdString(), "");

    for (const char* help : {"--help", "-h"}) {
        const ChildRun r = runWithoutDisplay({"-platform", "xcb", help});
        EXPECT_EQ(r.exitCode, 0) << help << ": " << r.errors.toStdString();
        EXPECT_EQ(r.lines.value(0).toStdString(), "Usage: kep-archive-plotter [Qt options]") << help;
        EXPECT_TRUE(r.lines.contains("  --version    the program's name and version")) << help;
        for (const QString& line : r.lines)
            EXPECT_LT(line.size(), 80) << line.toStdString();
    }
}

TEST(WindowCommandLine, TheManualPageNamesTheOptionsOfTheHelp)
{
    const ChildRun help = runWithoutDisplay({"--help"});
    ASSERT_EQ(help.exitCode, 0) << help.errors.toStdString();
    kep::test::expectTheOptionsOfTheUsage(help.lines.join(u'\n'), KEP_ARCHIVE_PLOTTER_MAN_PAGE, 3);
}

} // namespace
