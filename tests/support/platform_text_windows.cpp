// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/platform_text.h"

namespace kep::test {

QString printedText(const QByteArray& bytes)
{
    // Qt's 8-bit local encoding is the ANSI code page on Windows.
    return QString::fromLocal8Bit(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

::testing::AssertionResult sameUpToTheReason(const std::string& actual, const std::string& expected)
{
    const std::size_t reason = expected.rfind(": ");
    const std::string before = expected.substr(0, reason + 2);
    if (reason != std::string::npos && actual.size() > before.size() && actual.starts_with(before))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << actual << "\" is not \"" << before << "\" and a reason";
}

} // namespace kep::test
