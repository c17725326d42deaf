// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/file_names.h"

#include "archive/failure.h"
#include "archive/text_encoding.h"

namespace kep {

std::filesystem::path fsPath(const QString& path)
{
    const TextEncoding encoding = TextEncoding::fromLocale();
    if (const auto bytes = encoding.encode(path))
        return std::filesystem::path(*bytes);
    throw Failure("The name \"" + path.toStdString() + "\" holds characters that " + encoding.name()
                  + ", the locale's encoding, cannot spell");
}

QString qtName(const std::filesystem::path& path)
{
    return TextEncoding::fromLocale().decodeLenient(path.native());
}

} // namespace kep
