// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/npy_header.h"

#include "archive/failure.h"

#include <limits>
#include <string_view>

namespace kep {

namespace {

constexpr std::string_view magic("\x93NUMPY", 6);
// Magic, two version bytes, then the header length.
constexpr std::size_t versionEnd = magic.size() + 2;
constexpr std::size_t alignment = 64;

[[noreturn]] void fail(const std::string& why)
{
    throw Failure(why);
}

// Reads the dictionary text, a Python literal such as
// "{'descr': '<U5', 'fortran_order': False, 'shape': (6,), }", taking only
// the forms a literal of these three values can have: quoted text without
// escapes, True or False, a tuple of non-negative integers.
class DictReader {
public:
    explicit DictReader(std::string_view text) : text_(text) {}

    NpyHeader read()
    {
        NpyHeader header;
        bool seenDescr = false, seenOrder = false, seenShape = false;
        expect('{');
        while (!accept('}')) {
            const std::string key = quoted();
            expect(':');
            if (key == "descr" && !seenDescr) {
                header.descr = quoted();
                seenDescr = true;
            } else if (key == "fortran_order" && !seenOrder) {
                header.fortranOrder = truth();
                seenOrder = true;
            } else if (key == "shape" && !seenShape) {
                header.shape = tuple();
                seenShape = true;
            } else {
                fail("the NPY header key '" + key + "' is unknown or repeated");
            }
            if (!accept(',')) {
                expect('}');
                break;
            }
        }
        skipBlanks();
        if (at_ != text_.size())
            fail("the NPY header has text after its dictionary");
        if (!seenDescr || !seenOrder || !seenShape)
            fail("the NPY header lacks one of 'descr', 'fortran_order' and 'shape'");
        return header;
    }

private:
    void skipBlanks()
    {
        while (at_ < text_.size() && std::string_view(" \t\n\r\f").find(text_[at_]) != std::string_view::npos)
            ++at_;
    }

    bool accept(char c)
    {
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void expect(char c)
    {
        if (!accept(c))
            fail(std::string("the NPY header lacks '") + c + "' at offset " + std::to_string(at_));
    }

    std::string quoted()
    {
        skipBlanks();
        const char quote = at_ < text_.size() ? text_[at_] : '\0';
        if (quote != '\'' && quote != '"')
            fail("the NPY header lacks a quoted text at offset " + std::to_string(at_));
        const std::size_t end = text_.find(quote, at_ + 1);
        if (end == std::string_view::npos)
            fail("the NPY header has an unterminated text");
        const std::string_view inside = text_.substr(at_ + 1, end - at_ - 1);
        for (char c : inside)
            if (c == '\\' || static_cast<unsigned char>(c) < 0x20)
                fail("the NPY header has an escape or control character in a text");
        at_ = end + 1;
        return std::string(inside);
    }

    bool truth()
    {
        if (acceptWord("True"))
            return true;
        if (acceptWord("False"))
            return false;
        fail("the NPY header's 'fortran_order' is neither True nor False");
    }

    bool acceptWord(std::string_view word)
    {
        skipBlanks();
        if (text_.substr(at_, word.size()) != word || isWordCharacter(at_ + word.size()))
            return false;
        at_ += word.size();
        return true;
    }

    // A Python tuple: "(6,)" has one element, "(6)" is no tuple but a number.
    std::vector<std::uint64_t> tuple()
    {
        std::vector<std::uint64_t> values;
        bool endsInComma = false;
        expect('(');
        while (!accept(')')) {
            values.push_back(count());
            endsInComma = accept(',');
            if (!endsInComma) {
                expect(')');
                break;
            }
        }
        if (values.size() == 1 && !endsInComma)
            fail("the NPY header's 'shape' is no tuple");
        return values;
    }

    // Saturates instead of overflowing: an absurd length is refused later against the file's size.
    std::uint64_t count()
    {
        skipBlanks();
        constexpr std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
        const std::size_t start = at_;
        std::uint64_t value = 0;
        for (; at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; ++at_) {
            const unsigned digit = static_cast<unsigned>(text_[at_] - '0');
            value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
        }
        if (at_ == start || isWordCharacter(at_))
            fail("the NPY header's 'shape' holds something other than a length at offset " + std::to_string(start));
        return value;
    }

    bool isWordCharacter(std::size_t at) const
    {
        if (at >= text_.size())
            return false;
        const char c = text_[at];
        return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

QByteArray npyHeaderBytes(const std::string& descr, std::uint64_t length)
{
    const std::string lengthText = std::to_string(length);
    std::string dict = "{'descr': '" + descr + "', 'fortran_order': False, 'shape': (" + lengthText + ",), }";
    // Blanks, then a line feed, up to the next 64-byte boundary; a full 64 when already there, as
    // numpy does. (numpy also reserves blanks for a longer length, which for a "<U" array never
    // reaches past the same boundary.)
    const std::size_t unpadded = versionEnd + 2 + dict.size() + 1;
    dict.append(alignment - unpadded % alignment, ' ');
    dict += '\n';

    QByteArray bytes(magic.data(), magic.size());
    bytes += char(1);
    bytes += char(0);
    bytes += char(dict.size() & 0xFF);
    bytes += char(dict.size() >> 8);
    bytes.append(dict.data(), qsizetype(dict.size()));
    return bytes;
}

NpyHeader readNpyHeader(QByteArrayView file)
{
    const std::string_view bytes(file.data(), std::size_t(file.size()));
    if (bytes.substr(0, magic.size()) != magic)
        fail("the file does not start with the NPY magic");
    if (bytes.size() < versionEnd)
        fail("the file ends before the NPY version");
    const unsigned major = static_cast<unsigned char>(bytes[magic.size()]);
    const unsigned minor = static_cast<unsigned char>(bytes[magic.size() + 1]);
    // Versions 2.0 and 3.0 differ from 1.0 only in a 32-bit header length (and 3.0 in
    // a UTF-8 header, which changes nothing for the ASCII dictionary read here).
    std::size_t lengthSize = 0;
    if (major == 1 && minor == 0)
        lengthSize = 2;
    else if ((major == 2 || major == 3) && minor == 0)
        lengthSize = 4;
    else
        fail("NPY version " + std::to_string(major) + "." + std::to_string(minor) + " is not supported");
    if (bytes.size() < versionEnd + lengthSize)
        fail("the file ends before the NPY header length");

    std::size_t headerLength = 0;
    for (std::size_t i = 0; i < lengthSize; ++i)
        headerLength |= std::size_t(static_cast<unsigned char>(bytes[versionEnd + i])) << (8 * i);
    const std::size_t headerStart = versionEnd + lengthSize;
    if (headerLength > bytes.size() - headerStart)
        fail("the NPY header length " + std::to_string(headerLength) + " runs past the end of the file");

    NpyHeader header = DictReader(bytes.substr(headerStart, headerLength)).read();
    header.dataOffset = headerStart + headerLength;
    return header;
}

} // namespace kep
