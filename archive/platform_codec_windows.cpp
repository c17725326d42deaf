// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform_codec.h"

#include <windows.h>

#include <QString>

#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

namespace kep {

// On Windows the locale encoding is the ANSI code page (Windows-1252 on a
// Western European system); its name is "CP" + number.
std::string localeCodeset()
{
    const UINT page = GetACP();
    return page == CP_UTF8 ? std::string("UTF-8") : "CP" + std::to_string(page);
}

namespace {

// The code page of an encoding's name: "CP" + number, or one of the iconv
// names the POSIX systems know it by; 0 when none.
UINT codePageOf(const std::string& name)
{
    std::string upper;
    for (const char c : name)
        upper += c >= 'a' && c <= 'z' ? char(c - 32) : c;
    static constexpr std::pair<std::string_view, UINT> iconvNames[] = {
        {"ISO-8859-1", 28591}, {"ISO8859-1", 28591}, {"LATIN1", 28591},  {"ISO-8859-15", 28605},
        {"ISO8859-15", 28605}, {"LATIN-9", 28605},   {"SHIFT_JIS", 932}, {"SJIS", 932},
        {"WINDOWS-1252", 1252},
    };
    for (const auto& [iconvName, page] : iconvNames)
        if (upper == iconvName)
            return page;
    if (!upper.starts_with("CP") || upper.size() == 2)
        return 0;
    UINT page = 0;
    const char* end = upper.data() + upper.size();
    return std::from_chars(upper.data() + 2, end, page).ptr == end ? page : 0;
}

} // namespace

bool codecExists(const std::string& name)
{
    const UINT page = codePageOf(name);
    return page != 0 && IsValidCodePage(page);
}

bool asciiCompatible(const std::string& name)
{
    return codecExists(name);
}

// MultiByteToWideChar counts in int: a longer text goes in pieces, each
// ending at a byte below 0x40, which no code page uses as the second byte of
// a character (or at the limit, should a piece hold none).
constexpr std::size_t largestPiece = std::size_t(1) << 30;

std::optional<std::u32string> decodeWithCodec(const std::string& name, std::string_view bytes)
{
    if (bytes.size() > largestPiece) {
        std::size_t end = largestPiece;
        while (end > 1 && static_cast<unsigned char>(bytes[end - 1]) >= 0x40)
            --end;
        if (end == 1)
            end = largestPiece;
        auto text = decodeWithCodec(name, bytes.substr(0, end));
        const auto rest = text ? decodeWithCodec(name, bytes.substr(end)) : std::nullopt;
        if (!rest)
            return std::nullopt;
        return *text + *rest;
    }
    if (bytes.empty())
        return std::u32string();
    const UINT page = codePageOf(name);
    const int size = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    std::vector<wchar_t> wide(static_cast<std::size_t>(size));
    MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), wide.data(), size);
    std::u32string text;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(wide[++i]) - 0xDC00);
        text += c;
    }
    return text;
}

std::optional<std::string> encodeWithCodec(const std::string& name, std::string_view utf8)
{
    if (utf8.empty())
        return std::string();
    const std::wstring wide = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toStdWString();
    const UINT page = codePageOf(name);
    BOOL defaultUsed = FALSE;
    const int size = WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), int(wide.size()), nullptr, 0,
                                         nullptr, &defaultUsed);
    if (size <= 0 || defaultUsed)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), int(wide.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
}

} // namespace kep

