// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/file_names.h"

#include "archive/failure.h"
#include "archive/text_encoding.h"

namespace kep {

std::filesystem::path fsPath(const QString& path)
{
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    const TextEncoding encoding = TextEncoding::fromLocale();
    if (const auto bytes = encoding.encode(path))
        return std::filesystem::path(*bytes);
    throw Failure("The name \"" + path.toStdString() + "\" holds characters that " + encoding.name()
                  + ", the locale's encoding, cannot spell");
#endif
}

QString qtName(const std::filesystem::path& path)
{
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return TextEncoding::fromLocale().decodeLenient(path.native());
#endif
}

bool pathExists(const QString& path)
{
    try {
        std::error_code error;
        return std::filesystem::exists(fsPath(path), error);
    } catch (const Failure&) {
        return false;
    }
}

} // namespace kep
