// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window icon and the logo, looked for at start-up in the working
// directory, then in the program's installed data folder. When neither holds
// a readable file the window uses the copy built into the program, so the form
// still comes up complete.

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace kep {

inline const QString iconFileName = QStringLiteral("KEP_archive_icon.ico");
inline const QString logoFileName = QStringLiteral("Morvane logo 15pct trans.png");

QIcon loadWindowIcon();
QPixmap loadLogo();

// The folders the images are looked for in, in order: the working directory
// (as "."), then the data folder installed beside the program's own folder.
QStringList imageFolders();

// `fileName` read from the first of `folders` where it is a readable image,
// else the built-in copy.
QImage findImage(const QString& fileName, const QStringList& folders);

// The copy of `fileName` built into the program.
QImage builtInImage(const QString& fileName);

} // namespace kep
