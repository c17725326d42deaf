// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/text_encoding.h"

#include "platform_codec.h"

#include <cstdint>
#include <cstring>

namespace kep {

namespace {

// Whether every byte of `bytes` is below 0x80: such text reads alike in
// every encoding that takes ASCII as it is.
bool isAscii(std::string_view bytes)
{
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        any |= word;
    }
    for (; i < bytes.size(); ++i)
        any |= static_cast<unsigned char>(bytes[i]);
    return (any & 0x8080808080808080u) == 0;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// Calls `onCodePoint` for every code point; false at the first invalid sequence.
template <typename OnCodePoint>
bool walkUtf8(std::string_view bytes, OnCodePoint onCodePoint)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            onCodePoint(char32_t(lead));
            ++p;
            continue;
        }
        int length = 0;
        char32_t codePoint = 0;
        char32_t smallest = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
            smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
            smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
            smallest = 0x10000;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (p[i] & 0x3F);
        }
        if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        onCodePoint(codePoint);
        p += length;
    }
    return true;
}

bool namesUtf8(const std::string& name)
{
    std::string upper;
    for (char c : name)
        if (c != '-' && c != '_')
            upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    // Plain ASCII locales ("C", "POSIX") read as UTF-8: a superset that also
    // takes whatever a detector writes beyond ASCII.
    return upper.empty() || upper == "UTF8" || upper == "ASCII" || upper == "ANSIX3.41968" || upper == "USASCII";
}

} // namespace

TextEncoding TextEncoding::fromLocale()
{
    // Once: the locale is read on the first call, and file names are spelled
    // in this encoding on every thread afterwards.
    static const TextEncoding locale = named(localeCodeset());
    return locale;
}

TextEncoding TextEncoding::utf8()
{
    return TextEncoding("UTF-8", true);
}

TextEncoding TextEncoding::named(std::string name)
{
    if (namesUtf8(name) || !codecExists(name))
        return utf8();
    return TextEncoding(std::move(name), false);
}

bool TextEncoding::takesAscii() const
{
    return utf8_ || asciiCompatible(name_);
}

bool TextEncoding::canDecode(std::string_view bytes) const
{
    if (isAscii(bytes) && takesAscii())
        return true;
    if (utf8_)
        return walkUtf8(bytes, [](char32_t) {});
    return decodeWithCodec(name_, bytes).has_value();
}

std::optional<std::u32string> TextEncoding::decode(std::string_view bytes) const
{
    if (!utf8_)
        return decodeWithCodec(name_, bytes);
    std::u32string text;
    text.reserve(bytes.size());
    if (!walkUtf8(bytes, [&text](char32_t c) { text += c; }))
        return std::nullopt;
    return text;
}

QString TextEncoding::decodeLenient(std::string_view bytes) const
{
    if (utf8_)
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    if (const auto text = decode(bytes))
        return QString::fromStdU32String(*text);
    QString text;
    for (char byte : bytes) {
        const auto one = decode(std::string_view(&byte, 1));
        text += one && one->size() == 1 ? QString::fromStdU32String(*one) : QString(QChar::ReplacementCharacter);
    }
    return text;
}

std::optional<std::string> TextEncoding::encode(const QString& text) const
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8_)
        return utf8.toStdString();
    return encodeWithCodec(name_, std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

std::string TextEncoding::encodeLenient(const QString& text) const
{
    if (auto whole = encode(text))
        return *whole;
    std::string bytes;
    for (char32_t c : text.toStdU32String())
        bytes += encode(QString::fromStdU32String(std::u32string(1, c))).value_or("?");
    return bytes;
}

} // namespace kep
