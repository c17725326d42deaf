// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// NPY file bytes for tests, framed by hand so that any header, sound or not,
// can be written.

#include <QByteArray>

#include <string>
#include <string_view>
#include <vector>

namespace kep::test {

// Magic, version `major`.0, the header length (two bytes for version 1, four
// after) and `dict` exactly as given, then `data`.
QByteArray npyFile(std::string_view dict, const QByteArray& data, int major = 1);

// The header numpy writes for a one-dimensional array: the dictionary,
// blank-filled and ended by a line feed so that the data of a version 1.0
// file start on a 64-byte boundary.
std::string npyDict(std::string_view descr, std::string_view shape, std::string_view fortranOrder = "False");

// `entries` as `width` UTF-32 code units each, filled up with zeros.
QByteArray utf32(const std::vector<std::u32string>& entries, std::size_t width, bool bigEndian = false);

} // namespace kep::test
