#pragma once
// The window icon and the logo, read from the working directory at start-up.
// When a file there is missing or unreadable the window uses the copy built
// into the program, so the form still comes up complete.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace kep {

inline const QString iconFileName = QStringLiteral("KEP_archive_icon.ico");
inline const QString logoFileName = QStringLiteral("Morvane logo 15pct trans.png");

QIcon loadWindowIcon();
QPixmap loadLogo();

// The copy of `fileName` built into the program.
QImage builtInImage(const QString& fileName);

} // namespace kep
