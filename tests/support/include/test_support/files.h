// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files that tests put in place and read back.

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace kep::test {

// Writes `bytes` to `path`, replacing what was there; the calling test fails
// when it cannot.
void writeFile(const QString& path, const QByteArray& bytes);
// Adds `bytes` at the end of `path`, as the detector does; the calling test
// fails when it cannot.
void appendFile(const QString& path, const QByteArray& bytes);

// The bytes of the file at `path`; when it cannot be read, "(cannot read
// PATH)", which no file a test compares holds, and which names the file in
// the failure it leads to.
QByteArray fileBytes(const QString& path);

// The lines of the file at `path`, each ended by CRLF, without it; what
// follows the last CRLF, if anything, as "<not ended by CRLF> " and that
// text; {"<unreadable>"} when the file cannot be read.
std::vector<std::string> crlfLines(const QString& path);

} // namespace kep::test
