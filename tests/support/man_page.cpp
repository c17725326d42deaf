// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/man_page.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kep::test {

QSet<QString> optionsIn(const QString& text)
{
    QSet<QString> options;
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])(--[a-z][a-z-]*[a-z]|-h)\\b"));
    for (const QRegularExpressionMatch& match : option.globalMatch(text))
        options.insert(match.captured(1));
    return options;
}

QString manPageWords(const QString& path)
{
    QFile page(path);
    if (!page.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(page.readAll())
        .remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")))
        .remove(QStringLiteral("\\%"))
        .replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

void expectTheOptionsOfTheUsage(const QString& usage, const QString& path, qsizetype fewest)
{
    const QString roff = manPageWords(path);
    ASSERT_FALSE(roff.isEmpty()) << path.toStdString();
    const QSet<QString> used = optionsIn(usage) << QStringLiteral("-h");
    const QSet<QString> manual = optionsIn(roff);
    ASSERT_GE(used.size(), fewest);
    for (const QString& option : used)
        EXPECT_TRUE(manual.contains(option)) << option.toStdString() << " is missing from " << path.toStdString();
    for (const QString& option : manual)
        EXPECT_TRUE(used.contains(option)) << option.toStdString() << " is in " << path.toStdString() << " only";
}

} // namespace kep::test
