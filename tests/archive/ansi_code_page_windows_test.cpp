// SPDX-License-Identifier: GPL-3.0-or-later
// On Windows the locale's encoding is the system's ANSI code page (GetACP):
// Windows-1252 on a Western European system, as under Wine in a C or
// English locale (tools/windows/test.sh). A day file whose preamble holds
// its bytes reads in it; in UTF-8 the same bytes end the read.

#include "archive/failure.h"
#include "archive/record_parser.h"
#include "archive/text_encoding.h"
#include "test_support/archive_text.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace kep {
namespace {

TEST(AnsiCodePage, IsTheLocalesEncoding)
{
    ASSERT_EQ(GetACP(), 1252u) << "a Western European code page is what these cases spell";
    const TextEncoding locale = TextEncoding::fromLocale();
    EXPECT_EQ(locale.name(), "CP1252");
    EXPECT_EQ(locale.decode("5 \x80, \xe9t\xe9 \xb0" "C"), U"5 €, été °C");
    EXPECT_EQ(locale.encode(QStringLiteral("5 €, été °C")), "5 \x80, \xe9t\xe9 \xb0" "C");
    // Beyond the code page: no form, or "?" in a message.
    EXPECT_EQ(locale.encode(QStringLiteral("\u03a9")), std::nullopt);
    EXPECT_EQ(locale.encodeLenient(QStringLiteral("a\u03a9b")), "a?b");
}

TEST(AnsiCodePage, ADayFileWithItsBytesInThePreambleReads)
{
    const Instant dayStart = *instantOf({2014, 3, 5, 0, 0, 0});
    const Instant dayEnd = *instantOf({2014, 3, 5, 23, 59, 59});
    const std::string bytes = "Station M\xe9t\xe9o, 5 \x80\r\n" + test::headerLine()
                              + test::dataLine({"05/03/14", "10:15:30", "1", "0", {"1234", "0", "0", "0"}});
    EXPECT_EQ(parseRecords(bytes, TextEncoding::fromLocale(), ColumnSet::Flashes, dayStart, dayEnd).size(), 1u);
    EXPECT_THROW(parseRecords(bytes, TextEncoding::utf8(), ColumnSet::Flashes, dayStart, dayEnd), Failure);
}

} // namespace
} // namespace kep
