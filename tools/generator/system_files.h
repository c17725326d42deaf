// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kep-archive-gen's few calls into the system (system_files_posix.cpp,
// system_files_windows.cpp): the out folder's name as given, whatever the
// ANSI code page of Windows can spell, and opening a file by that name.

#include <cstdio>
#include <filesystem>

namespace kep::bench {

// The path the program's argument `index` names: on POSIX systems its bytes,
// on Windows that argument of the UTF-16 command line.
std::filesystem::path argumentPath(char** argv, int index);

// Opens `path` for writing bytes, as std::fopen(…, "wb") does; null and
// errno set when it cannot.
std::FILE* openForWriting(const std::filesystem::path& path);

} // namespace kep::bench
