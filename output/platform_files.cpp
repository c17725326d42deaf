// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform_files.h"

#include <utility>

#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kep {

namespace {

std::error_code lastError()
{
    return std::error_code(int(GetLastError()), std::system_category());
}

} // namespace

HeldFile::~HeldFile()
{
    close();
}

HeldFile::HeldFile(HeldFile&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept
{
    std::swap(handle_, other.handle_);
    return *this;
}

HeldFile HeldFile::create(const std::filesystem::path& path, std::error_code& error)
{
    HeldFile file;
    // DELETE access lets the held file be renamed through its handle; no
    // sharing of deletion keeps other processes from removing it meanwhile.
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = GetLastError() == ERROR_FILE_EXISTS ? std::make_error_code(std::errc::file_exists) : lastError();
        return file;
    }
    file.handle_ = handle;
    error.clear();
    return file;
}

bool HeldFile::isOpen() const
{
    return handle_ != nullptr;
}

std::error_code HeldFile::writeAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD piece = DWORD(std::min<std::size_t>(bytes.size(), std::size_t(1) << 30));
        DWORD written = 0;
        if (!WriteFile(handle_, bytes.data(), piece, &written, nullptr))
            return lastError();
        bytes.remove_prefix(written);
    }
    return {};
}

void HeldFile::copyPermissionsOf(const std::filesystem::path&) {}

std::error_code HeldFile::sync()
{
    return FlushFileBuffers(handle_) ? std::error_code() : lastError();
}

std::error_code HeldFile::renameOver(const std::filesystem::path&, const std::filesystem::path& to)
{
    std::error_code error;
    const std::wstring name = std::filesystem::absolute(to, error).wstring();
    if (error)
        return error;
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = DWORD(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.data(), name.size() * sizeof(wchar_t));
    return SetFileInformationByHandle(handle_, FileRenameInfo, info, DWORD(buffer.size())) ? std::error_code()
                                                                                           : lastError();
}

void HeldFile::close()
{
    if (handle_)
        CloseHandle(std::exchange(handle_, nullptr));
}

bool removeIfAbandoned(const std::filesystem::path& path)
{
    // A writer's handle does not share deletion: its file cannot be removed.
    return DeleteFileW(path.c_str()) != 0;
}

} // namespace kep

#else

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kep {

namespace {

std::error_code lastError()
{
    return std::error_code(errno, std::system_category());
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

HeldFile::~HeldFile()
{
    close();
}

HeldFile::HeldFile(HeldFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept
{
    std::swap(descriptor_, other.descriptor_);
    return *this;
}

HeldFile HeldFile::create(const std::filesystem::path& path, std::error_code& error)
{
    HeldFile file;
    file.descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.descriptor_ < 0) {
        error = lastError();
        return file;
    }
    // Waits while another writer's clean-up holds it, which then removes it.
    // Without locks on the file system the file stays unlocked, and no
    // clean-up can then take it as abandoned.
    while (::flock(file.descriptor_, LOCK_EX) != 0 && errno == EINTR) {
    }
    // Still ours only if the name still leads to it once it is locked.
    struct stat held {};
    struct stat named {};
    if (::fstat(file.descriptor_, &held) != 0 || ::lstat(path.c_str(), &named) != 0 || !sameFile(held, named)) {
        error = std::make_error_code(std::errc::file_exists);
        file.close();
        return file;
    }
    error.clear();
    return file;
}

bool HeldFile::isOpen() const
{
    return descriptor_ >= 0;
}

std::error_code HeldFile::writeAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        bytes.remove_prefix(std::size_t(written));
    }
    return {};
}

void HeldFile::copyPermissionsOf(const std::filesystem::path& model)
{
    struct stat status {};
    if (::stat(model.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        ::fchmod(descriptor_, status.st_mode & 07777);
}

std::error_code HeldFile::sync()
{
    return ::fsync(descriptor_) == 0 ? std::error_code() : lastError();
}

std::error_code HeldFile::renameOver(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
}

void HeldFile::close()
{
    if (descriptor_ >= 0)
        ::close(std::exchange(descriptor_, -1));
}

bool removeIfAbandoned(const std::filesystem::path& path)
{
    // Never follows a link, never waits on a FIFO.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat held {};
    struct stat named {};
    // A writer that runs holds its lock until its file has its final name.
    const bool abandoned = ::fstat(descriptor, &held) == 0 && S_ISREG(held.st_mode)
                        && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0
                        && sameFile(held, named) && ::unlink(path.c_str()) == 0;
    ::close(descriptor);
    return abandoned;
}

} // namespace kep

#endif
