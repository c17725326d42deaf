// SPDX-License-Identifier: GPL-3.0-or-later
// Names, arguments and messages spelled in an encoding and read back: the
// bytes of ISO-8859-1 and ISO-8859-15 as their code charts give them.

#include "archive/text_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using kep::TextEncoding;

TEST(TextEncoding, EncodesTextOrSaysItCannot)
{
    const struct {
        const char* name;
        const char* encoding;
        QString text;
        std::optional<std::string> bytes;
        std::string lenient;
    } cases[] = {
        {"accents in ISO-8859-1", "ISO-8859-1", QStringLiteral("Météo °C"), "M\xe9t\xe9o \xb0" "C",
         "M\xe9t\xe9o \xb0" "C"},
        {"accents in UTF-8", "UTF-8", QStringLiteral("Météo"), "M\xc3\xa9t\xc3\xa9o", "M\xc3\xa9t\xc3\xa9o"},
        {"euro sign in ISO-8859-15", "ISO-8859-15", QStringLiteral("5 €"), "5 \xa4", "5 \xa4"},
        {"euro sign in ISO-8859-1", "ISO-8859-1", QStringLiteral("5 € é"), std::nullopt, "5 ? \xe9"},
        {"emoji in ISO-8859-1", "ISO-8859-1", QStringLiteral("a\U0001F600b"), std::nullopt, "a?b"},
        {"empty text", "ISO-8859-1", QString(), "", ""},
    };
    for (const auto& c : cases) {
        const TextEncoding encoding = TextEncoding::named(c.encoding);
        EXPECT_EQ(encoding.encode(c.text), c.bytes) << c.name;
        EXPECT_EQ(encoding.encodeLenient(c.text), c.lenient) << c.name;
    }
}

// An encoding with shifts: the text ends back in ASCII.
TEST(TextEncoding, EncodesTextThatEndsInItsInitialShift)
{
    const TextEncoding encoding = TextEncoding::named("ISO-2022-JP");
    EXPECT_EQ(encoding.encode(QStringLiteral("日本")), "\x1b$BF|K\\\x1b(B");
    EXPECT_EQ(encoding.encodeLenient(QStringLiteral("日本")), "\x1b$BF|K\\\x1b(B");
}

TEST(TextEncoding, DecodesNamesWhateverTheyHold)
{
    const struct {
        const char* name;
        const char* encoding;
        std::string bytes;
        QString text;
    } cases[] = {
        {"accents in ISO-8859-1", "ISO-8859-1", "M\xe9t\xe9o", QStringLiteral("Météo")},
        {"euro sign in ISO-8859-15", "ISO-8859-15", "5 \xa4", QStringLiteral("5 €")},
        {"ISO-8859-1 bytes in UTF-8", "UTF-8", "M\xe9t\xe9o", QStringLiteral("M\uFFFDt\uFFFDo")},
        {"a cut UTF-8 sequence", "UTF-8", "ab\xc3", QStringLiteral("ab\uFFFD")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextEncoding::named(c.encoding).decodeLenient(c.bytes), c.text) << c.name;
}

TEST(TextEncoding, EveryIso8859_1ByteComesBackAsItWent)
{
    const TextEncoding latin1 = TextEncoding::named("ISO-8859-1");
    std::string every;
    for (int byte = 1; byte < 256; ++byte)
        every += char(byte);
    const QString text = latin1.decodeLenient(every);
    ASSERT_EQ(text.size(), 255);
    for (int i = 0; i < 255; ++i)
        EXPECT_EQ(text[i].unicode(), i + 1) << "byte " << i + 1;
    EXPECT_EQ(latin1.encode(text), every);
}

} // namespace
