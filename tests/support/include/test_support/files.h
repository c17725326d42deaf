// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files that tests put in place.

#include <QByteArray>
#include <QString>

namespace kep::test {

// Writes `bytes` to `path`, replacing what was there; the calling test fails
// when it cannot.
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace kep::test
