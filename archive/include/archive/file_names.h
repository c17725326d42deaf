// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The form's path texts as the file system spells them, and back: bytes in
// the locale's encoding (TextEncoding::fromLocale) on POSIX systems, so that
// a folder named in ISO-8859-1 is found under an ISO-8859-1 locale
// (file_names_posix.cpp); UTF-16 on Windows, every character as typed and
// slashes as backslashes (file_names_windows.cpp).

#include <QString>

#include <filesystem>

namespace kep {

// Throws Failure when a character of `path` has no form in the locale's
// encoding (never on Windows).
std::filesystem::path fsPath(const QString& path);

// A name as the file system gives it; bytes that are no text in the locale's
// encoding become replacement characters instead of an error.
QString qtName(const std::filesystem::path& path);

// Whether something stands at `path`; false too when it cannot be spelled.
bool pathExists(const QString& path);

} // namespace kep
