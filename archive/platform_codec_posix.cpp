// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform_codec.h"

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

