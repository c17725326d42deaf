// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/file_names.h"

#include <QDir>

namespace kep {

std::filesystem::path fsPath(const QString& path)
{
    // Backslashes throughout: a name with the "\\?\" prefix is taken as it
    // is spelt, and a forward slash appended to a folder typed so would be
    // part of a name there.
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
}

QString qtName(const std::filesystem::path& path)
{
    return QString::fromStdWString(path.native());
}

} // namespace kep
