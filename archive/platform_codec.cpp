// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform_codec.h"

#ifdef _WIN32

#include <windows.h>

#include <QString>

#include <vector>

namespace kep {

// On Windows the locale encoding is the ANSI code page; its name is "CP" + number.
std::string localeCodeset()
{
    return "CP" + std::to_string(GetACP());
}

namespace {

UINT codePageOf(const std::string& name)
{
    return name.rfind("CP", 0) == 0 ? UINT(std::stoul(name.substr(2))) : 0;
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

#else

#include <clocale>
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>

namespace kep {

namespace {

// An iconv descriptor between two encodings, closed on scope exit.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts `bytes`, handing each piece of the result to `take`; false at
    // an invalid or incomplete sequence, or at a character without a form in
    // the target encoding.
    template <typename Take>
    bool convert(std::string_view bytes, Take take)
    {
        // iconv never writes its input; the pointer is not const for old reasons.
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        char buffer[pieceSize];
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(handle_, &in, &inLeft, &out, &outLeft);
            take(std::string_view(buffer, std::size_t(out - buffer)));
            if (result == std::size_t(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

    // Hands `take` what brings an encoding with shifts back to its initial
    // state, as its text must end; false if it cannot.
    template <typename Take>
    bool finish(Take take)
    {
        char buffer[pieceSize];
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        if (iconv(handle_, nullptr, nullptr, &out, &outLeft) == std::size_t(-1))
            return false;
        take(std::string_view(buffer, std::size_t(out - buffer)));
        return true;
    }

private:
    static constexpr std::size_t pieceSize = 4096;
    iconv_t handle_;
};

} // namespace

std::string localeCodeset()
{
    // Only the character type category: numbers stay in the "C" locale.
    std::setlocale(LC_CTYPE, "");
    const char* name = nl_langinfo(CODESET);
    return name ? std::string(name) : std::string();
}

bool codecExists(const std::string& name)
{
    return Converter("UTF-32LE", name.c_str()).valid();
}

bool asciiCompatible(const std::string& name)
{
    const auto decoded = decodeWithCodec(name, ",DATA:,09");
    return decoded && *decoded == U",DATA:,09";
}

std::optional<std::u32string> decodeWithCodec(const std::string& name, std::string_view bytes)
{
    Converter converter("UTF-32LE", name.c_str());
    if (!converter.valid())
        return std::nullopt;
    std::u32string text;
    const bool whole = converter.convert(bytes, [&text](std::string_view piece) {
        for (std::size_t i = 0; i + 4 <= piece.size(); i += 4) {
            const auto* b = reinterpret_cast<const unsigned char*>(piece.data() + i);
            text += char32_t(b[0] | b[1] << 8 | b[2] << 16 | char32_t(b[3]) << 24);
        }
    });
    if (!whole)
        return std::nullopt;
    return text;
}

std::optional<std::string> encodeWithCodec(const std::string& name, std::string_view utf8)
{
    Converter converter(name.c_str(), "UTF-8");
    if (!converter.valid())
        return std::nullopt;
    std::string bytes;
    const auto append = [&bytes](std::string_view piece) { bytes += piece; };
    if (!converter.convert(utf8, append) || !converter.finish(append))
        return std::nullopt;
    return bytes;
}

} // namespace kep

#endif
