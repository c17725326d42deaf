// SPDX-License-Identifier: GPL-3.0-or-later
// The manual page kep-plot(1) names every option the usage text names, and no other.

#include "batch/batch_options.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

namespace {

QSet<QString> optionsIn(const QString& text)
{
    QSet<QString> options;
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])(--[a-z][a-z-]*[a-z]|-h)\\b"));
    for (const QRegularExpressionMatch& match : option.globalMatch(text))
        options.insert(match.captured(1));
    return options;
}

TEST(ManPage, NamesEveryOptionOfTheUsage)
{
    QFile page(KEP_PLOT_MAN_PAGE);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << KEP_PLOT_MAN_PAGE;
    // The text without roff's font changes (\fB...\fR), with its hyphens (\-) as printed.
    const QString roff = QString::fromUtf8(page.readAll())
                             .remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")))
                             .replace(QStringLiteral("\\-"), QStringLiteral("-"));
    const QSet<QString> usage = optionsIn(QString::fromUtf8(kep::batchUsage)) << QStringLiteral("-h");
    const QSet<QString> manual = optionsIn(roff);
    ASSERT_GE(usage.size(), 12);
    for (const QString& option : usage)
        EXPECT_TRUE(manual.contains(option)) << option.toStdString() << " is missing from the manual page";
    for (const QString& option : manual)
        EXPECT_TRUE(usage.contains(option)) << option.toStdString() << " is in the manual page only";
}

} // namespace
