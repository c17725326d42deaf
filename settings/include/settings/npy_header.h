// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The header of an NPY array file: magic, version, header length and the
// dictionary text that describes the array.

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kep {

struct NpyHeader {
    std::string descr;                 // element type as numpy writes it, e.g. "<U12"
    bool fortranOrder = false;
    std::vector<std::uint64_t> shape;  // one length per dimension
    std::size_t dataOffset = 0;        // where the array data begin in the file
};

// Magic "\x93NUMPY", version 1.0, a little-endian 16-bit header length and the
// dictionary, blank-filled and ended by a line feed so that the data start on
// a 64-byte boundary: for a text array ("<U12") byte for byte what numpy writes.
QByteArray npyHeaderBytes(const std::string& descr, std::uint64_t length);

// Reads the header at the start of `file` as numpy's own reader does: version
// 1.0, or 2.0 and 3.0 with their 32-bit header length; the dictionary a Python
// literal holding exactly the keys 'descr', 'fortran_order' and 'shape' in any
// order. Throws Failure (archive/failure.h) saying why the bytes are no such header.
NpyHeader readNpyHeader(QByteArrayView file);

} // namespace kep
