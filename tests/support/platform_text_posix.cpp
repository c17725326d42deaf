// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/platform_text.h"

namespace kep::test {

QString printedText(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

::testing::AssertionResult sameUpToTheReason(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << actual << "\" is not \"" << expected << "\"";
}

} // namespace kep::test
