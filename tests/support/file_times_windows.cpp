// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/file_times.h"

#include "archive/file_names.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>

namespace kep::test {

void setLastWriteTime(const QString& path, std::filesystem::file_time_type time)
{
    // FILETIME counts 100 ns from 1601; the file clock's own epoch differs, so
    // the time goes as an offset from the file clock's now.
    using namespace std::chrono;
    const auto offset = duration_cast<nanoseconds>(time - std::filesystem::file_time_type::clock::now());
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER at{};
    at.LowPart = now.dwLowDateTime;
    at.HighPart = now.dwHighDateTime;
    at.QuadPart += ULONGLONG(offset.count() / 100);
    const FILETIME written{at.LowPart, at.HighPart};
    // Backup semantics open a folder too.
    const HANDLE handle = CreateFileW(fsPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << path.toStdString() << ": error " << GetLastError();
    EXPECT_TRUE(SetFileTime(handle, nullptr, nullptr, &written)) << path.toStdString() << ": error " << GetLastError();
    CloseHandle(handle);
}

} // namespace kep::test
