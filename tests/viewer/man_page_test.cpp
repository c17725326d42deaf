// SPDX-License-Identifier: GPL-3.0-or-later
// The manual page kep-storm-viewer(1) names every option the usage text
// names and no other, and every control the F1 help lists; the program
// answers its command line without a display.

#include "viewer/help_overlay.h"
#include "viewer/viewer_options.h"

#include "test_support/child_process.h"
#include "test_support/man_page.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace kep::test {
namespace {

TEST(ViewerManPage, NamesEveryOptionOfTheUsageAndEveryKey)
{
    expectTheOptionsOfTheUsage(QString::fromUtf8(viewerUsage), QStringLiteral(KEP_VIEWER_MAN_PAGE), 12);
    const QString roff = manPageWords(QStringLiteral(KEP_VIEWER_MAN_PAGE));
    // The keys of the help, each named as the help names it.
    for (const char* keys : {"Alt+S", "Alt+T, Alt+Y, Alt+2, Alt+7", "Alt+C", "Alt+F", "Ctrl+Tab", "Ctrl+C", "Alt+O", "Alt+R",
                             "Ctrl+S", "F1", "Ctrl+wheel", "Alt+L", "Alt+N", "Alt+B", "Ctrl+Shift+Tab", "Ctrl+Page Down",
                             "Ctrl+Page Up", "Shift+[", "Enter on the row", "Ctrl+K", "Alt+K", "Alt+M"}) {
        EXPECT_TRUE(roff.contains(QLatin1String(keys))) << keys;
        EXPECT_TRUE(std::any_of(viewerControls.begin(), viewerControls.end(), [keys](const ViewerControl& control) {
            return QLatin1String(control.keys).contains(QLatin1String(keys))
                   || QLatin1String(control.mouse).contains(QLatin1String(keys));
        })) << keys << " is not in the help";
    }
}

// Without a display Qt cannot start: help, version and a wrong line are
// answered before it, and Qt's own options are still left to Qt.
TEST(ViewerCommandLine, AnswersWithoutADisplay)
{
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        noDisplay.remove(QLatin1String(name));
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* said;  // the start of the first line of output or error
    };
    const Case cases[] = {
        {{QStringLiteral("--version")}, 0, "kep-storm-viewer " KEP_VERSION},
        {{QStringLiteral("--help")}, 0, "Usage: kep-storm-viewer"},
        {{QStringLiteral("--bogus")}, 64, "kep-storm-viewer: "},
        {{QStringLiteral("--day"), QStringLiteral("2014-02-30")}, 64, "kep-storm-viewer: "},
        {{QStringLiteral("--archive")}, 64, "kep-storm-viewer: "},
    };
    for (const Case& c : cases) {
        const ChildRun run = runChild(QStringLiteral(KEP_STORM_VIEWER), c.arguments, QDir::tempPath(), noDisplay, 60000);
        const QString args = c.arguments.join(u' ');
        ASSERT_TRUE(run.finished) << args.toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << args.toStdString() << ": " << run.errors.toStdString();
        const QString said = c.exitCode == 0 ? run.lines.value(0) : run.errors;
        EXPECT_TRUE(said.startsWith(QLatin1String(c.said))) << args.toStdString() << ": " << said.toStdString();
        if (c.exitCode == 64) {
            EXPECT_TRUE(run.errors.contains(QLatin1String("Try 'kep-storm-viewer --help'."))) << args.toStdString();
        }
    }
}

// A stop rule or a track the viewer refuses, kep-plot refuses with the same
// sentence: one parser (actions/rule_options.h) for both.
TEST(ViewerCommandLine, RefusesAStopRuleAsKepPlotDoes)
{
    const QStringList rows[] = {
        {QStringLiteral("--radius"), QStringLiteral("-1")},        {QStringLiteral("--radius"), QStringLiteral("1e400")},
        {QStringLiteral("--radius"), QStringLiteral("5,5")},       {QStringLiteral("--wait-minutes"), QStringLiteral("1441")},
        {QStringLiteral("--wait-minutes"), QStringLiteral("")},   {QStringLiteral("--gap-minutes"), QStringLiteral("+5")},
        {QStringLiteral("--gap-minutes"), QStringLiteral("0x10")},
        {QStringLiteral("--approach-minutes"), QStringLiteral("0")},
        {QStringLiteral("--approach-minutes"), QStringLiteral("121")},
        {QStringLiteral("--approach-minutes"), QStringLiteral("15.5")},
        {QStringLiteral("--track-minutes"), QStringLiteral("14")},
        {QStringLiteral("--track-minutes"), QStringLiteral("181")},
        {QStringLiteral("--track-minutes"), QStringLiteral("thirty")},
    };
    for (const QStringList& rule : rows) {
        const ChildRun viewer = runChild(QStringLiteral(KEP_STORM_VIEWER), rule, QDir::tempPath(),
                                         QProcessEnvironment::systemEnvironment(), 60000);
        const ChildRun plot = runChild(QStringLiteral(KEP_PLOT),
                                       QStringList{QStringLiteral("safety"), QStringLiteral("--archive"), QDir::tempPath(),
                                                   QStringLiteral("--output"), QDir::tempPath(),
                                                   QStringLiteral("--day"), QStringLiteral("today")}
                                           + rule,
                                       QDir::tempPath(), QProcessEnvironment::systemEnvironment(), 60000);
        const std::string args = rule.join(u' ').toStdString();
        EXPECT_EQ(viewer.exitCode, 64) << args;
        EXPECT_EQ(plot.exitCode, 64) << args;
        const QString said = viewer.errors.section(u'\n', 0, 0);
        ASSERT_TRUE(said.startsWith(QStringLiteral("kep-storm-viewer: "))) << args << ": " << said.toStdString();
        EXPECT_EQ(said.mid(18), plot.errors.section(u'\n', 0, 0).mid(10)) << args;
    }
}

} // namespace
} // namespace kep::test
