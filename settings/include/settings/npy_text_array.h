// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-dimensional NPY array of fixed-width Unicode text: what numpy saves
// for a list of str.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace kep {

// The NPY file bytes (version 1.0) of `entries`, as numpy saves them: element
// type "<U" + n, n the longest entry in code points (at least 1), each entry
// n little-endian UTF-32 code points filled up with zeros.
QByteArray encodeNpyTextArray(const QStringList& entries);

// The entries of an NPY file holding a one-dimensional text array, read as
// numpy reads it: zero code points at the end of an entry are filling.
// Throws Failure (archive/failure.h) saying why the bytes are no such array.
QStringList decodeNpyTextArray(QByteArrayView file);

} // namespace kep
