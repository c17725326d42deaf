// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few calls into the operating system that replacing a file needs,
// behind one interface: POSIX (open, flock, fsync, rename) and Windows.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace kep {

// A new file open for writing that no other process can take as abandoned
// while this one holds it: on POSIX systems an exclusive lock, which ends
// with the process however it ends; on Windows a handle that does not share
// deletion.
class HeldFile {
public:
    HeldFile() = default;
    ~HeldFile();
    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&& other) noexcept;

    // Creates `path`, which must not exist yet, and holds it. An error of
    // file_exists (also when the name was taken while it was being locked)
    // means: try another name.
    static HeldFile create(const std::filesystem::path& path, std::error_code& error);

    bool isOpen() const;
    // Every byte, or the error that stopped it.
    std::error_code writeAll(std::string_view bytes);
    // Gives the file the permission bits of `model`, if that is a regular file.
    void copyPermissionsOf(const std::filesystem::path& model);
    // Written through to the disk.
    std::error_code sync();
    // Renames the held file from `from` to `to`, replacing `to`; the file stays held.
    std::error_code renameOver(const std::filesystem::path& from, const std::filesystem::path& to);
    void close();

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int descriptor_ = -1;
#endif
};

// Removes the regular file at `path` unless a process holds it (a HeldFile
// of a writer that still runs). Gives whether it removed it.
bool removeIfAbandoned(const std::filesystem::path& path);

} // namespace kep
