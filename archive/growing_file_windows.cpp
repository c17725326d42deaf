// SPDX-License-Identifier: GPL-3.0-or-later
#include "growing_file.h"

#include "archive/file_names.h"

#include <windows.h>

#include <algorithm>
#include <system_error>

namespace kep {

namespace {

std::string lastErrorText()
{
    return std::system_category().message(int(GetLastError()));
}

HANDLE handleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

GrowingFile::GrowingFile(const QString& path) : path_(path)
{
    // Shared for writing and deletion: the detector goes on writing, and may
    // replace the file, while it is read. Backup semantics open a folder
    // too, which is then refused as on POSIX systems.
    const HANDLE handle = CreateFileW(fsPath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        fail(lastErrorText());
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        fail("it is not a regular file");
    }
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    identity_ = {info.dwVolumeSerialNumber, (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    openedSize_ = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

GrowingFile::~GrowingFile()
{
    CloseHandle(handleOf(handle_));
}

std::size_t GrowingFile::readAt(std::uint64_t offset, char* into, std::size_t size)
{
    OVERLAPPED place{};
    place.Offset = DWORD(offset & 0xFFFFFFFFu);
    place.OffsetHigh = DWORD(offset >> 32);
    // ReadFile counts in DWORD.
    const DWORD piece = DWORD(std::min<std::size_t>(size, std::size_t(1) << 30));
    DWORD got = 0;
    if (!ReadFile(handleOf(handle_), into, piece, &got, &place)) {
        if (GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        fail(lastErrorText());
    }
    return got;
}

} // namespace kep
