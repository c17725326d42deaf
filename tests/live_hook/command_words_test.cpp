// SPDX-License-Identifier: GPL-3.0-or-later
// The words of an --on-change command as written: quotes and backslashes
// keep them together, nothing is expanded; and the guide's three command
// lines are sound for that rule and for the shell they start.

#include "live_hook/command_words.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <variant>

namespace kep {
namespace {

TEST(CommandWords, AsWritten)
{
    struct Case {
        const char* name;
        const char* line;
        std::variant<QStringList, QString> words;
    };
    const Case cases[] = {
        {"plain words", "notify-send Lightning stop", QStringList{"notify-send", "Lightning", "stop"}},
        {"blanks and tabs between", "  a \t b  ", QStringList{"a", "b"}},
        {"single quotes keep everything", R"(echo 'a  b' 'c"d' 'e\f')", QStringList{"echo", "a  b", "c\"d", "e\\f"}},
        {"double quotes keep all but \\\" and \\\\", R"(echo "a 'b' \"c\" \\ \n")",
         QStringList{"echo", "a 'b' \"c\" \\ \\n"}},
        {"a backslash outside quotes", R"(echo a\ b \"c \\)", QStringList{"echo", "a b", "\"c", "\\"}},
        {"parts make one word", R"(curl --data='a b'"c d"e)", QStringList{"curl", "--data=a bc de"}},
        {"empty quotes are an empty word", R"(echo '' "")", QStringList{"echo", "", ""}},
        {"nothing is expanded", R"(echo $KEP_EVENT ~ * ; | > `x`)",
         QStringList{"echo", "$KEP_EVENT", "~", "*", ";", "|", ">", "`x`"}},
        {"a single quote not closed", "echo 'stop", QString("its single quote is not closed")},
        {"a double quote not closed", "echo \"stop", QString("its double quote is not closed")},
        {"a lone backslash at the end", "echo stop\\", QString("it ends in a backslash that takes no character")},
        {"no word", " \t ", QString("it holds no word")},
        {"nothing", "", QString("it holds no word")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(commandWords(QString::fromUtf8(c.line)), c.words) << c.name;
}

// The lines of the guide's code that give --on-change, continuation lines joined.
QStringList guideLines()
{
    QFile guide(QStringLiteral(KEP_SOURCE_DIR "/docs/guide.md"));
    EXPECT_TRUE(guide.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(guide.readAll());
    text.replace(QRegularExpression("\\\\\\n\\s*"), QStringLiteral(" "));
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        if (line.trimmed().startsWith("kep-plot watch") && line.contains("--on-change"))
            lines.append(line.trimmed());
    return lines;
}

TEST(CommandWords, TheGuidesLinesAreSound)
{
    const QStringList lines = guideLines();
    ASSERT_EQ(lines.size(), 3);
    QStringList programs;
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        // The shell's quotes, as written there, are this rule's too (none of the lines expands anything in them but $HOME).
        const auto shellWords = commandWords(line);
        ASSERT_TRUE(std::holds_alternative<QStringList>(shellWords));
        const QStringList& words = std::get<QStringList>(shellWords);
        const qsizetype at = words.indexOf("--on-change");
        ASSERT_GE(at, 0);
        ASSERT_LT(at + 1, words.size());
        const auto command = commandWords(words[at + 1]);
        ASSERT_TRUE(std::holds_alternative<QStringList>(command)) << std::get<QString>(command).toStdString();
        const QStringList& argv = std::get<QStringList>(command);
        if (argv.front() == "sh") {
            ASSERT_EQ(argv.size(), 3);
            ASSERT_EQ(argv[1], "-c");
            // The script the shell gets reads as a script.
            QProcess check;
            check.start("sh", {"-n", "-c", argv[2]});
            ASSERT_TRUE(check.waitForFinished(10000));
            EXPECT_EQ(check.exitCode(), 0) << argv[2].toStdString() << check.readAllStandardError().toStdString();
            programs.append(argv[2].contains("sendmail") ? "sendmail" : argv[2].section(u' ', 0, 0));
        } else {
            programs.append(argv.front());
        }
    }
    programs.sort();
    EXPECT_EQ(programs, (QStringList{"curl", "notify-send", "sendmail"}));
}

} // namespace
} // namespace kep
