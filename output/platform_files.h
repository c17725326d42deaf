// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few calls into the operating system that replacing a file and keeping
// the outputs off the archive need, behind one interface: POSIX (open with
// O_TMPFILE, flock, fsync, linkat, rename, stat, a stop signal's handler:
// platform_files_posix.cpp) and Windows (CreateFileW without delete
// sharing, FlushFileBuffers, a rename through the handle, the volume serial
// and file index: platform_files_windows.cpp); what a held file does alike on
// both in held_file.cpp.

#include "archive/file_identity.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace kep {

struct FileFacts {
    FileIdentity identity;
    std::uint64_t names = 1;  // its hard links
};

// The file or folder `path` leads to, links followed; nothing when there is
// none or it cannot be looked at.
std::optional<FileFacts> fileFacts(const std::filesystem::path& path);

// A new file open for writing that no other process can take as abandoned
// while this one holds it: on POSIX systems an exclusive lock, which ends
// with the process however it ends; on Windows a handle that does not share
// deletion. While it has a temporary name, a stop signal removes it
// (removeTemporariesBeingWritten, output/file_replacement.h).
class HeldFile {
public:
    HeldFile() = default;
    ~HeldFile();
    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&& other) noexcept;

    // A new file in `folder` that has no name yet, so that the system
    // removes it however the process ends, even killed outright (Linux's
    // O_TMPFILE). An error where the system or the file system has no such
    // files: then create() one with a name.
    static HeldFile createUnnamed(const std::filesystem::path& folder, std::error_code& error);
    // Creates `path`, which must not exist yet, and holds it. An error of
    // file_exists (also when the name was taken while it was being locked)
    // means: try another name.
    static HeldFile create(const std::filesystem::path& path, std::error_code& error);

    bool isOpen() const;
    bool isNamed() const { return named_; }
    // Every byte, or the error that stopped it.
    std::error_code writeAll(std::string_view bytes);
    // Gives the file the permission bits of `model`, if that is a regular file.
    void copyPermissionsOf(const std::filesystem::path& model);
    // Written through to the disk.
    std::error_code sync();
    // Gives a file made by createUnnamed the temporary name `path`, which
    // must not exist (file_exists: try another); the file stays held.
    std::error_code giveName(const std::filesystem::path& path);
    // Renames the held file from `from` to `to`, replacing `to`; the file
    // stays held. An error, and `to` as it was, when the system refuses (on
    // Windows while another program keeps `to` open).
    std::error_code renameOver(const std::filesystem::path& from, const std::filesystem::path& to);
    // Removes the held file's name `path` while the file is still held, so
    // that no clean-up takes it meanwhile (on Windows it goes once closed).
    void removeName(const std::filesystem::path& path);
    void close();

private:
    // The temporary name a stop signal removes, from just before the file
    // takes it until it has its final name or is closed.
    void markTemporary(const std::filesystem::path& path);
    void unmarkTemporary();

    // The system's handle: a file descriptor on POSIX systems, a HANDLE on
    // Windows; -1 (INVALID_HANDLE_VALUE) when none.
    std::intptr_t handle_ = -1;
    bool named_ = false;
    int mark_ = -1;  // its place among the temporaries a stop signal removes; -1: none
};

// Places for the temporary files a stop removes: a fixed table, as a
// signal's handler may neither take memory nor wait on a lock. Writers
// beyond it leave their temporaries, if stopped, to the next run's clean-up.
constexpr int temporaryMarkCount = 16;

// Removes the regular file at `path` unless a process holds it (a HeldFile
// of a writer that still runs). Gives whether it removed it.
bool removeIfAbandoned(const std::filesystem::path& path);

// removeTemporariesBeingWritten() and removeTemporariesAtStopSignals() of
// output/file_replacement.h are this interface's too.

} // namespace kep
