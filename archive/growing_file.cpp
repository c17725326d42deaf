// SPDX-License-Identifier: GPL-3.0-or-later
#include "growing_file.h"

#include "archive/failure.h"
#include "archive/file_names.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace kep {

namespace {

// The first read of a file: most day files fit, and one more read finds the end.
constexpr std::size_t firstRead = std::size_t(1) << 16;

} // namespace

void GrowingFile::fail(const std::string& why) const
{
    throw Failure("Cannot read \"" + path_.toStdString() + "\": " + why);
}

#ifdef _WIN32

namespace {

std::string lastErrorText()
{
    return std::system_category().message(int(GetLastError()));
}

} // namespace

GrowingFile::GrowingFile(const QString& path) : path_(path)
{
    // Shared for writing and deletion: the detector goes on writing, and may
    // replace the file, while it is read.
    handle_ = CreateFileW(fsPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
        handle_ = nullptr;
        fail(lastErrorText());
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle_) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle_, &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle_);
        handle_ = nullptr;
        fail("it is not a regular file");
    }
    identity_ = {info.dwVolumeSerialNumber, (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

GrowingFile::~GrowingFile()
{
    if (handle_)
        CloseHandle(handle_);
}

std::string_view GrowingFile::readFrom(std::uint64_t offset, FileBuffer& buffer)
{
    std::size_t used = 0;
    for (;;) {
        if (used == buffer.size())
            buffer.grow(std::max(buffer.size() * 2, firstRead), used);
        const std::uint64_t at = offset + used;
        OVERLAPPED place{};
        place.Offset = DWORD(at & 0xFFFFFFFFu);
        place.OffsetHigh = DWORD(at >> 32);
        const DWORD piece = DWORD(std::min<std::size_t>(buffer.size() - used, std::size_t(1) << 30));
        DWORD got = 0;
        if (!ReadFile(handle_, buffer.data() + used, piece, &got, &place)) {
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;
            fail(lastErrorText());
        }
        if (got == 0)
            break;
        used += got;
    }
    return {buffer.data(), used};
}

#else

GrowingFile::GrowingFile(const QString& path) : path_(path)
{
    // Non-blocking, so that a FIFO at the name is opened without waiting for a writer, and then refused.
    descriptor_ = ::open(fsPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor_ < 0)
        fail(std::strerror(errno));
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor_);
        descriptor_ = -1;
        fail("it is not a regular file");
    }
    identity_ = {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)};
}

GrowingFile::~GrowingFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

std::string_view GrowingFile::readFrom(std::uint64_t offset, FileBuffer& buffer)
{
    std::size_t used = 0;
    for (;;) {
        if (used == buffer.size())
            buffer.grow(std::max(buffer.size() * 2, firstRead), used);
        const ssize_t got = ::pread(descriptor_, buffer.data() + used, buffer.size() - used, off_t(offset + used));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(std::strerror(errno));
        }
        if (got == 0)
            break;
        used += std::size_t(got);
    }
    return {buffer.data(), used};
}

#endif

} // namespace kep
