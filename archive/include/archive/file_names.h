#pragma once
// Conversions between the form's path texts and the file system's paths.

#include <QFile>
#include <QString>

#include <filesystem>

namespace kep {

inline std::filesystem::path fsPath(const QString& path)
{
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// A name as the file system gives it; bytes that are no text in the locale
// encoding become replacement characters instead of an error.
inline QString qtName(const std::filesystem::path& path)
{
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

} // namespace kep
