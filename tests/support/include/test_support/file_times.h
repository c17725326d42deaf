// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file's or a folder's time of last writing set by a test, as a file left
// by an earlier run has it (file_times_posix.cpp, file_times_windows.cpp).

#include <QString>

#include <filesystem>

namespace kep::test {

// Sets the last write time of the file or folder at `path`, a link followed;
// the calling test fails when it cannot.
void setLastWriteTime(const QString& path, std::filesystem::file_time_type time);

} // namespace kep::test
