// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform_files.h"

#include "output/file_replacement.h"

#include <atomic>
#include <utility>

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

TemporaryMark marks[temporaryMarkCount];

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

HeldFile HeldFile::createUnnamed(const std::filesystem::path& folder, std::error_code& error)
{
    HeldFile file;
#ifdef O_TMPFILE
    // It takes its name through its link in /proc/self/fd: without that, it could never have one.
    if (::access("/proc/self/fd", X_OK) != 0) {
        error = lastError();
        return file;
    }
    file.handle_ = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (file.handle_ < 0) {
        error = lastError();
        return file;
    }
    // Held from the start: once it has a name, no clean-up may take it.
    while (::flock(int(file.handle_), LOCK_EX) != 0 && errno == EINTR) {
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
    file.handle_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.handle_ < 0) {
        error = lastError();
        file.unmarkTemporary();
        return file;
    }
    // Waits while another writer's clean-up holds it, which then removes it.
    // Without locks on the file system the file stays unlocked, and no
    // clean-up can then take it as abandoned.
    while (::flock(int(file.handle_), LOCK_EX) != 0 && errno == EINTR) {
    }
    // Still ours only if the name still leads to it once it is locked.
    struct stat held {};
    struct stat named {};
    if (::fstat(int(file.handle_), &held) != 0 || ::lstat(path.c_str(), &named) != 0 || !sameFile(held, named)) {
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
    return handle_ >= 0;
}

std::error_code HeldFile::writeAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(int(handle_), bytes.data(), bytes.size());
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
        ::fchmod(int(handle_), status.st_mode & 07777);
}

std::error_code HeldFile::sync()
{
    return ::fsync(int(handle_)) == 0 ? std::error_code() : lastError();
}

std::error_code HeldFile::giveName(const std::filesystem::path& path)
{
    char link[32];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", int(handle_));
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

void HeldFile::removeName(const std::filesystem::path& path)
{
    ::unlink(path.c_str());
}

void HeldFile::close()
{
    unmarkTemporary();
    named_ = false;
    if (handle_ >= 0)
        ::close(int(std::exchange(handle_, -1)));
}

void HeldFile::markTemporary(const std::filesystem::path& path)
{
    const std::string& name = path.native();
    if (name.size() >= sizeof(TemporaryMark::path))
        return;
    for (int i = 0; i < temporaryMarkCount; ++i) {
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

