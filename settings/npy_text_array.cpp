// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/npy_text_array.h"

#include "settings/npy_header.h"

#include "archive/failure.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

namespace kep {

namespace {

// Bytes per UTF-32 code point.
constexpr std::uint64_t unitSize = 4;

struct TextType {
    bool bigEndian = false;
    std::uint64_t width = 0; // code points per entry
};

// "<U5" or ">U5". numpy names the byte order on every machine; a big-endian
// array reads as numpy reads it, converted. "|U5", "=U5" and "U5" would mean
// the reading machine's order and numpy never writes them: refused, like a
// zero width, which numpy never writes for text and which would let a few
// bytes claim any number of entries.
TextType textTypeOf(const std::string& descr)
{
    TextType type;
    const char* end = descr.data() + descr.size();
    if (descr.size() >= 3 && (descr[0] == '<' || descr[0] == '>') && descr[1] == 'U') {
        type.bigEndian = descr[0] == '>';
        const auto [stop, error] = std::from_chars(descr.data() + 2, end, type.width);
        if (error == std::errc{} && stop == end && type.width > 0)
            return type;
    }
    throw Failure("the NPY element type '" + descr + "' is no byte-ordered Unicode text");
}

std::string hex(char32_t value)
{
    char digits[8];
    const auto result = std::to_chars(digits, digits + sizeof digits, std::uint32_t(value), 16);
    return std::string(digits, result.ptr);
}

} // namespace

QByteArray encodeNpyTextArray(const QStringList& entries)
{
    QList<QList<uint>> codePoints;
    qsizetype width = 1;
    for (const QString& entry : entries) {
        codePoints.append(entry.toUcs4());
        width = std::max(width, codePoints.back().size());
    }
    QByteArray bytes = npyHeaderBytes("<U" + std::to_string(width), std::uint64_t(entries.size()));
    bytes.reserve(bytes.size() + entries.size() * width * qsizetype(unitSize));
    for (const QList<uint>& entry : codePoints) {
        for (qsizetype i = 0; i < width; ++i) {
            const uint unit = i < entry.size() ? entry[i] : 0;
            for (unsigned shift = 0; shift < 32; shift += 8)
                bytes += char((unit >> shift) & 0xFF);
        }
    }
    return bytes;
}

QStringList decodeNpyTextArray(QByteArrayView file)
{
    const NpyHeader header = readNpyHeader(file);
    const TextType type = textTypeOf(header.descr);
    // 'fortran_order' is not checked: a one-dimensional array's data are the same either way.
    if (header.shape.size() != 1)
        throw Failure("the NPY array has " + std::to_string(header.shape.size())
                             + " dimensions instead of one");
    const std::uint64_t count = header.shape.front();
    if (count == 0)
        return {};
    // Bytes after the data are ignored and short data refused, as numpy does. The width
    // is bounded by the file's size from here on.
    const std::uint64_t available = std::uint64_t(file.size()) - header.dataOffset;
    if (type.width > available / unitSize / count)
        throw Failure("the NPY data are shorter than " + std::to_string(count) + " entries of "
                             + std::to_string(type.width) + " code points");

    const auto* unit = reinterpret_cast<const unsigned char*>(file.data()) + header.dataOffset;
    std::vector<char32_t> codePoints(type.width);
    QStringList entries;
    entries.reserve(qsizetype(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        for (char32_t& codePoint : codePoints) {
            codePoint = 0;
            for (unsigned b = 0; b < unitSize; ++b)
                codePoint |= char32_t(unit[type.bigEndian ? unitSize - 1 - b : b]) << (8 * b);
            unit += unitSize;
            if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
                throw Failure("NPY entry " + std::to_string(i) + " holds 0x" + hex(codePoint)
                                     + ", which is no Unicode code point");
        }
        std::size_t length = codePoints.size();
        while (length > 0 && codePoints[length - 1] == 0)
            --length;
        entries.append(QString::fromUcs4(codePoints.data(), qsizetype(length)));
    }
    return entries;
}

} // namespace kep
