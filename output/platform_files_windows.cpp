// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform_files.h"

#include "output/file_replacement.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

namespace kep {

namespace {

std::error_code lastError()
{
    return std::error_code(int(GetLastError()), std::system_category());
}

HANDLE handleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// A held file's handle while it has a temporary name. The console's
// handler, which runs on a thread of its own, takes an armed one to remove
// it; the writer takes it to rename it, and the two never both have it.
enum MarkState : int { unmarked, filling, armed, renaming, removing, removed };

struct TemporaryMark {
    std::atomic<int> state{unmarked};
    HANDLE handle = nullptr;
};

TemporaryMark marks[temporaryMarkCount];

// Sets the file of `handle` to go once its last handle closes.
bool removeOnClose(HANDLE handle)
{
    FILE_DISPOSITION_INFO remove{TRUE};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &remove, sizeof remove) != 0;
}

// The rename that replaces a file which a reader holding it shares for
// deletion, the reader keeping the old file (Windows 10 1607 and later, on
// NTFS): FileRenameInfoEx, and its flags in the place of ReplaceIfExists.
constexpr auto renameInfoEx = FILE_INFO_BY_HANDLE_CLASS(22);
constexpr DWORD replaceAsPosix = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;

bool renameTo(HANDLE handle, const std::wstring& name, bool posixSemantics)
{
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    if (posixSemantics)
        info->Flags = replaceAsPosix;
    else
        info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = DWORD(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.data(), name.size() * sizeof(wchar_t));
    return SetFileInformationByHandle(handle, posixSemantics ? renameInfoEx : FileRenameInfo, info,
                                      DWORD(buffer.size()))
           != 0;
}

// How often a rename that an open `to` refuses is tried, and the pause
// between the tries in milliseconds: a fifth of a second in all.
constexpr int renameAttempts = 10;
constexpr DWORD renamePause = 20;

// The full name of `path` as the system resolves it: the drive's or the
// share's, relative to the working folder where it is relative.
std::wstring fullName(const std::filesystem::path& path, std::error_code& error)
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), DWORD(name.size()), name.data(), nullptr);
        if (length == 0) {
            error = lastError();
            return {};
        }
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(length);
    }
}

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

HeldFile HeldFile::createUnnamed(const std::filesystem::path&, std::error_code& error)
{
    // Windows has no file without a name: the temporary has one throughout.
    error = std::make_error_code(std::errc::not_supported);
    return {};
}

HeldFile HeldFile::create(const std::filesystem::path& path, std::error_code& error)
{
    HeldFile file;
    // DELETE access lets the held file be renamed through its handle; no
    // sharing of deletion keeps other processes, another run's clean-up
    // among them, from removing or renaming it meanwhile.
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = GetLastError() == ERROR_FILE_EXISTS ? std::make_error_code(std::errc::file_exists) : lastError();
        return file;
    }
    file.handle_ = reinterpret_cast<std::intptr_t>(handle);
    file.named_ = true;
    // A handle exists only once the file does: a stop in between leaves the
    // temporary to the next run's clean-up.
    file.markTemporary(path);
    error.clear();
    return file;
}

bool HeldFile::isOpen() const
{
    return handle_ != -1;
}

std::error_code HeldFile::writeAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        // WriteFile counts in DWORD.
        const DWORD piece = DWORD(std::min<std::size_t>(bytes.size(), std::size_t(1) << 30));
        DWORD written = 0;
        if (!WriteFile(handleOf(handle_), bytes.data(), piece, &written, nullptr))
            return lastError();
        bytes.remove_prefix(written);
    }
    return {};
}

// A new file takes the permissions its folder hands down.
void HeldFile::copyPermissionsOf(const std::filesystem::path&) {}

std::error_code HeldFile::sync()
{
    return FlushFileBuffers(handleOf(handle_)) ? std::error_code() : lastError();
}

std::error_code HeldFile::giveName(const std::filesystem::path&)
{
    return std::make_error_code(std::errc::not_supported);
}

std::error_code HeldFile::renameOver(const std::filesystem::path&, const std::filesystem::path& to)
{
    // Through the handle, the call MoveFileExW makes: a move by name would
    // have to close the file first, and another run's clean-up could take it
    // in between. The bytes are on the disk already (sync), and the move
    // stays in one folder, where MoveFileExW's write-through has no copy to wait for.
    std::error_code error;
    const std::wstring name = fullName(to, error);
    if (error)
        return error;
    for (int attempt = 1;; ++attempt) {
        if (mark_ >= 0) {
            int expected = armed;
            if (!marks[mark_].state.compare_exchange_strong(expected, renaming))
                return std::make_error_code(std::errc::interrupted);
        }
        bool renamed = renameTo(handleOf(handle_), name, true);
        // Without POSIX semantics (an older Windows, FAT, a share, Wine) the
        // plain replacing rename, which fails while any program has `to` open.
        if (!renamed && (GetLastError() == ERROR_INVALID_PARAMETER || GetLastError() == ERROR_NOT_SUPPORTED
                         || GetLastError() == ERROR_INVALID_FUNCTION))
            renamed = renameTo(handleOf(handle_), name, false);
        const DWORD reason = renamed ? ERROR_SUCCESS : GetLastError();
        if (mark_ >= 0) {
            if (renamed)
                marks[std::exchange(mark_, -1)].state.store(unmarked);
            else
                marks[mark_].state.store(armed);
        }
        if (renamed)
            return {};
        // A reader that has `to` open for a moment (a script reading the
        // status file, a virus scanner) is waited for briefly; one that keeps
        // it open (a chart shown in a viewer) is the failure.
        if ((reason != ERROR_ACCESS_DENIED && reason != ERROR_SHARING_VIOLATION) || attempt == renameAttempts)
            return std::error_code(int(reason), std::system_category());
        Sleep(renamePause);
    }
}

void HeldFile::removeName(const std::filesystem::path&)
{
    removeOnClose(handleOf(handle_));
}

void HeldFile::close()
{
    unmarkTemporary();
    named_ = false;
    if (handle_ != -1)
        CloseHandle(handleOf(std::exchange(handle_, -1)));
}

void HeldFile::markTemporary(const std::filesystem::path&)
{
    for (int i = 0; i < temporaryMarkCount; ++i) {
        int expected = unmarked;
        if (marks[i].state.compare_exchange_strong(expected, filling)) {
            marks[i].handle = handleOf(handle_);
            marks[i].state.store(armed);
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
    int expected = armed;
    if (mark.state.compare_exchange_strong(expected, unmarked))
        return;
    // The console's handler has it: the handle stays open until it is done.
    while (mark.state.load() == removing)
        Sleep(0);
    mark.state.store(unmarked);
}

bool removeIfAbandoned(const std::filesystem::path& path)
{
    // A writer's handle does not share deletion: its file cannot be removed.
    return DeleteFileW(path.c_str()) != 0;
}

void removeTemporariesBeingWritten() noexcept
{
    // Removed once the handle closes, as it does when the process ends.
    for (TemporaryMark& mark : marks) {
        int expected = armed;
        if (mark.state.compare_exchange_strong(expected, removing)) {
            removeOnClose(mark.handle);
            mark.state.store(removed);
        }
    }
}

// Windows sends no such signals: kep-plot's console handler calls
// removeTemporariesBeingWritten (batch/stop_signals_windows.cpp), and a
// window ends through its event loop.
void removeTemporariesAtStopSignals() {}

} // namespace kep
