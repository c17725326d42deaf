// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform_files.h"

#include "output/file_replacement.h"

#include <atomic>
#include <utility>

namespace kep {

namespace {

// Places for the temporary files a stop removes: a fixed table, as a
// signal's handler may neither take memory nor wait on a lock. Writers
// beyond it leave their temporaries, if stopped, to the next run's clean-up.
constexpr int markCount = 16;

} // namespace

} // namespace kep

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

// A held file's handle while it has a temporary name.
std::atomic<void*> marks[markCount];

} // namespace

std::optional<FileFacts> fileFacts(const std::filesystem::path& path)
{
    // No access asked: only the file's facts are read. Backup semantics
    // open a folder too.
    const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool read = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!read)
        return std::nullopt;
    return FileFacts{{info.dwVolumeSerialNumber, (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow},
                     info.nNumberOfLinks};
}

HeldFile::~HeldFile()
{
    close();
}

HeldFile::HeldFile(HeldFile&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      named_(std::exchange(other.named_, false)),
      mark_(std::exchange(other.mark_, -1))
{
}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept
{
    std::swap(handle_, other.handle_);
    std::swap(named_, other.named_);
    std::swap(mark_, other.mark_);
    return *this;
}

HeldFile HeldFile::createUnnamed(const std::filesystem::path&, std::error_code& error)
{
    // Windows has no file without a name; a handle opened to delete on
    // close would be its counterpart.
    error = std::make_error_code(std::errc::not_supported);
    return {};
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
    file.named_ = true;
    file.markTemporary(path);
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

std::error_code HeldFile::giveName(const std::filesystem::path&)
{
    return std::make_error_code(std::errc::not_supported);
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
    if (!SetFileInformationByHandle(handle_, FileRenameInfo, info, DWORD(buffer.size())))
        return lastError();
    unmarkTemporary();
    return {};
}

void HeldFile::close()
{
    unmarkTemporary();
    named_ = false;
    if (handle_)
        CloseHandle(std::exchange(handle_, nullptr));
}

void HeldFile::markTemporary(const std::filesystem::path&)
{
    for (int i = 0; i < markCount; ++i) {
        void* free = nullptr;
        if (marks[i].compare_exchange_strong(free, handle_)) {
            mark_ = i;
            return;
        }
    }
}

void HeldFile::unmarkTemporary()
{
    if (mark_ >= 0)
        marks[std::exchange(mark_, -1)].store(nullptr);
}

bool removeIfAbandoned(const std::filesystem::path& path)
{
    // A writer's handle does not share deletion: its file cannot be removed.
    return DeleteFileW(path.c_str()) != 0;
}

void removeTemporariesBeingWritten() noexcept
{
    // Deleted once the handle closes, as it does when the process ends.
    for (std::atomic<void*>& mark : marks) {
        if (void* handle = mark.load()) {
            FILE_DISPOSITION_INFO remove{TRUE};
            SetFileInformationByHandle(handle, FileDispositionInfo, &remove, sizeof remove);
        }
    }
}

// Windows sends no such signals: kep-plot's console handler calls
// removeTemporariesBeingWritten (batch/stop_signals), and a window ends
// through its event loop.
void removeTemporariesAtStopSignals() {}

} // namespace kep

#else

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

// A temporary name a stop removes. A writer takes a free place, writes the
// name, then arms it; the handler reads armed names only.
struct TemporaryMark {
    std::atomic<bool> taken{false};
    std::atomic<bool> armed{false};
    char path[PATH_MAX];
};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal's handler reads the marks");

TemporaryMark marks[markCount];

void removeTemporariesAndStop(int signal)
{
    const int saved = errno;
    removeTemporariesBeingWritten();
    // SA_RESETHAND put the default action back: raised again, the signal
    // ends the process once the handler returns, and its exit status says so.
    ::raise(signal);
    errno = saved;
}

} // namespace

std::optional<FileFacts> fileFacts(const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileFacts{{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)}, std::uint64_t(status.st_nlink)};
}

HeldFile::~HeldFile()
{
    close();
}

HeldFile::HeldFile(HeldFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      named_(std::exchange(other.named_, false)),
      mark_(std::exchange(other.mark_, -1))
{
}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept
{
    std::swap(descriptor_, other.descriptor_);
    std::swap(named_, other.named_);
    std::swap(mark_, other.mark_);
    return *this;
}

HeldFile HeldFile::createUnnamed(const std::filesystem::path& folder, std::error_code& error)
{
    HeldFile file;
#ifdef O_TMPFILE
    // It takes its name through its link in /proc/self/fd: without that, it could never have one.
    if (::access("/proc/self/fd", X_OK) != 0) {
        error = lastError();
        return file;
    }
    file.descriptor_ = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (file.descriptor_ < 0) {
        error = lastError();
        return file;
    }
    // Held from the start: once it has a name, no clean-up may take it.
    while (::flock(file.descriptor_, LOCK_EX) != 0 && errno == EINTR) {
    }
    error.clear();
#else
    (void)folder;
    error = std::make_error_code(std::errc::not_supported);
#endif
    return file;
}

HeldFile HeldFile::create(const std::filesystem::path& path, std::error_code& error)
{
    HeldFile file;
    // Marked before it exists, so that no moment leaves it to a stop.
    file.markTemporary(path);
    file.descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.descriptor_ < 0) {
        error = lastError();
        file.unmarkTemporary();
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
    file.named_ = true;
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

std::error_code HeldFile::giveName(const std::filesystem::path& path)
{
    char link[32];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor_);
    markTemporary(path);
    if (::linkat(AT_FDCWD, link, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        const std::error_code error = lastError();
        unmarkTemporary();
        return error;
    }
    named_ = true;
    return {};
}

std::error_code HeldFile::renameOver(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return lastError();
    unmarkTemporary();
    return {};
}

void HeldFile::close()
{
    unmarkTemporary();
    named_ = false;
    if (descriptor_ >= 0)
        ::close(std::exchange(descriptor_, -1));
}

void HeldFile::markTemporary(const std::filesystem::path& path)
{
    const std::string& name = path.native();
    if (name.size() >= sizeof(TemporaryMark::path))
        return;
    for (int i = 0; i < markCount; ++i) {
        bool taken = false;
        if (marks[i].taken.compare_exchange_strong(taken, true)) {
            std::memcpy(marks[i].path, name.c_str(), name.size() + 1);
            marks[i].armed.store(true, std::memory_order_release);
            mark_ = i;
            return;
        }
    }
}

void HeldFile::unmarkTemporary()
{
    if (mark_ < 0)
        return;
    TemporaryMark& mark = marks[std::exchange(mark_, -1)];
    mark.armed.store(false, std::memory_order_release);
    mark.taken.store(false, std::memory_order_release);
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

void removeTemporariesBeingWritten() noexcept
{
    for (TemporaryMark& mark : marks)
        if (mark.armed.load(std::memory_order_acquire))
            ::unlink(mark.path);
}

void removeTemporariesAtStopSignals()
{
    constexpr int stops[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndStop;
    // One stop's handler at a time.
    sigemptyset(&action.sa_mask);
    for (int stop : stops)
        sigaddset(&action.sa_mask, stop);
    action.sa_flags = SA_RESETHAND;
    for (int stop : stops) {
        // A signal the program was started to ignore (under nohup, say) stays ignored.
        struct sigaction before {};
        if (::sigaction(stop, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(stop, &action, nullptr);
    }
}

} // namespace kep

#endif
