// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/npy_bytes.h"

namespace kep::test {

QByteArray npyFile(std::string_view dict, const QByteArray& data, int major)
{
    QByteArray bytes("\x93NUMPY", 6);
    bytes += char(major);
    bytes += char(0);
    for (int i = 0; i < (major == 1 ? 2 : 4); ++i)
        bytes += char((dict.size() >> (8 * i)) & 0xFF);
    bytes += QByteArray(dict.data(), qsizetype(dict.size()));
    return bytes + data;
}

std::string npyDict(std::string_view descr, std::string_view shape, std::string_view fortranOrder)
{
    std::string dict = "{'descr': '" + std::string(descr) + "', 'fortran_order': " + std::string(fortranOrder)
                       + ", 'shape': " + std::string(shape) + ", }";
    // Magic and version (8 bytes), the length (2), the dictionary and its line feed.
    while ((10 + dict.size() + 1) % 64 != 0)
        dict += ' ';
    return dict + '\n';
}

QByteArray utf32(const std::vector<std::u32string>& entries, std::size_t width, bool bigEndian)
{
    QByteArray bytes;
    for (std::u32string entry : entries) {
        entry.resize(width);
        for (char32_t unit : entry)
            for (int b = 0; b < 4; ++b)
                bytes += char((unit >> (8 * (bigEndian ? 3 - b : b))) & 0xFF);
    }
    return bytes;
}

} // namespace kep::test
