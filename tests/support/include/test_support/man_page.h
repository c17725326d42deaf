// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options a manual page names, to hold against a program's usage text.

#include <QSet>
#include <QString>

namespace kep::test {

// The long options (--name) and -h that `text` names.
QSet<QString> optionsIn(const QString& text);

// The manual page at `path` as its reader sees the words: without roff's font
// changes (\fB...\fR) and marks against hyphenation (\%), its hyphens (\-)
// as printed; empty when it cannot be read.
QString manPageWords(const QString& path);

// The calling test fails unless the manual page at `path` names every option
// of the program's `usage` text (and -h), and no other; and `usage` names at
// least `fewest`, so that a usage text that names none cannot pass.
void expectTheOptionsOfTheUsage(const QString& usage, const QString& path, qsizetype fewest);

} // namespace kep::test
