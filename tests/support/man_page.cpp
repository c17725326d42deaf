// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/man_page.h"

#include <QFile>
#include <QRegularExpression>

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

} // namespace kep::test
