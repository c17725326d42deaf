// SPDX-License-Identifier: GPL-3.0-or-later
// The systemd user unit shipped for kep-plot watch (docs/kep-watch.service)
// and the guide that shows it: the guide holds the unit as it is, its
// command is one kep-plot accepts, with the defaults the guide names, and
// the folder it makes is the one the watch writes to; docs/network.md's unit
// is that unit with --serve and --mqtt added.

#include "batch/batch_options.h"
#include "test_support/files.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kep {
namespace {

QString textOf(const char* path)
{
    return QString::fromUtf8(test::fileBytes(QString::fromUtf8(path)));
}

// The value of `key=` in the unit, with the home folder for %h.
QString unitValue(const QString& unit, const QString& key, const QString& home)
{
    const QRegularExpressionMatch match =
        QRegularExpression("^" + QRegularExpression::escape(key) + "=(.*)$", QRegularExpression::MultilineOption)
            .match(unit);
    EXPECT_TRUE(match.hasMatch()) << key.toStdString();
    return match.captured(1).replace("%h", home);
}

TEST(WatchService, TheGuideShowsTheUnitAsItIs)
{
    QStringList lines = textOf(KEP_WATCH_UNIT).split('\n');
    ASSERT_TRUE(lines.front().startsWith("# SPDX-License-Identifier:"));
    lines.removeFirst();
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    QString block;
    for (const QString& line : lines)
        block += (line.isEmpty() ? QString() : "    " + line) + '\n';
    const QString guide = textOf(KEP_GUIDE);
    EXPECT_TRUE(guide.contains(block)) << "the guide's copy of docs/kep-watch.service differs from it";
    for (const char* command : {"systemctl --user enable --now kep-watch.service",
                                "journalctl --user -u kep-watch.service", "~/.config/systemd/user/kep-watch.service"})
        EXPECT_TRUE(guide.contains(command)) << command;
}

TEST(WatchService, ItsCommandIsAWatchWithTheDefaultsTheGuideNames)
{
    const QString home = "/home/someone";
    const QString unit = textOf(KEP_WATCH_UNIT);
    QStringList words = unitValue(unit, "ExecStart", home).split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(words.value(0), "/usr/bin/kep-plot");
    words.removeFirst();
    std::vector<std::string> arguments;
    for (const QString& word : words)
        arguments.push_back(word.toStdString());
    const BatchCommand command = parseBatchArguments(arguments, CalendarTime{2026, 12, 16, 3, 0, 0});
    ASSERT_EQ(command.error, "");
    EXPECT_EQ(command.verb, BatchVerb::Watch);
    EXPECT_EQ(command.request.Ilocval, home + "/kep-archive");
    EXPECT_EQ(command.request.Olocval, home + "/kep-live");
    EXPECT_EQ(unitValue(unit, "ExecStartPre", home), "/bin/mkdir -p " + command.request.Olocval);
    EXPECT_EQ(command.watch.everySeconds, 60);
    EXPECT_EQ(command.watch.trailingSeconds, 24 * 3600);
    EXPECT_EQ(command.request.options.safety.radiusKm, 18.52);
    EXPECT_EQ(command.request.options.safety.waitMinutes, 30);
    EXPECT_EQ(command.request.options.safety.gapMinutes, 5);
}

// The lines of the unit: docs/kep-watch.service without its SPDX line and
// trailing blank lines, or the first block indented by four spaces in
// `markdown` that starts with "[Unit]".
QStringList unitLines(const QString& text, bool markdown)
{
    QStringList lines;
    bool inUnit = !markdown;
    for (const QString& line : text.split('\n')) {
        if (!markdown) {
            if (!line.startsWith("# SPDX-License-Identifier:"))
                lines.append(line);
            continue;
        }
        if (!inUnit) {
            inUnit = line == "    [Unit]";
            if (!inUnit)
                continue;
        } else if (!line.isEmpty() && !line.startsWith("    ")) {
            break;
        }
        lines.append(line.mid(4));
    }
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// docs/network.md's unit is the shipped one with --serve and --mqtt added
// to the watch's command.
TEST(WatchService, TheNetworkUnitIsTheShippedOneWithTheNetworkAdded)
{
    const QStringList shipped = unitLines(textOf(KEP_WATCH_UNIT), false);
    QStringList network = unitLines(textOf(KEP_NETWORK_DOC), true);
    ASSERT_EQ(network.size(), shipped.size()) << "no unit of as many lines in docs/network.md";
    const QString execStart = "ExecStart=";
    QString networkCommand;
    for (QString& line : network)
        if (line.startsWith(execStart)) {
            networkCommand = line;
            line = shipped.filter(QRegularExpression("^" + execStart)).value(0);
        }
    EXPECT_EQ(network, shipped);

    const QString shippedCommand = shipped.filter(QRegularExpression("^" + execStart)).value(0);
    ASSERT_TRUE(networkCommand.startsWith(shippedCommand + ' ')) << networkCommand.toStdString();
    std::vector<std::string> arguments;
    for (const QString& word : networkCommand.mid(execStart.size()).split(' ', Qt::SkipEmptyParts).mid(1))
        arguments.push_back(word.toStdString());
    const BatchCommand command = parseBatchArguments(arguments, CalendarTime{2026, 12, 16, 3, 0, 0});
    ASSERT_EQ(command.error, "");
    EXPECT_EQ(command.verb, BatchVerb::Watch);
    ASSERT_TRUE(command.watch.serve);
    EXPECT_EQ(command.watch.serve->host, "0.0.0.0");
    ASSERT_TRUE(command.watch.mqtt);
    EXPECT_EQ(command.watch.mqtt->target.prefix, "kep/site1");
}

} // namespace
} // namespace kep
