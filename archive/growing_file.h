// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An archive file open for reading while the detector may still write it:
// which file the name led to, and its bytes from any offset to its end.
// Opening and reading are the system's (growing_file_posix.cpp,
// growing_file_windows.cpp); on Windows the file is shared for reading,
// writing and deletion, so that the detector goes on writing, and may
// replace the file, while it is read.

#include "archive/file_bytes.h"
#include "archive/file_identity.h"

#include <QString>

#include <cstdint>
#include <string_view>

namespace kep {

class GrowingFile {
public:
    // Opens the regular file at `path` for reading; anything else (a folder,
    // a FIFO, which is never waited on, a device) and any error throw Failure
    // naming the path and the reason.
    explicit GrowingFile(const QString& path);
    ~GrowingFile();
    GrowingFile(const GrowingFile&) = delete;
    GrowingFile& operator=(const GrowingFile&) = delete;

    FileIdentity identity() const { return identity_; }
    // Its size when it was opened, in bytes: a hint only, as it may grow.
    std::uint64_t openedSize() const { return openedSize_; }

    // What one read of at most `size` bytes at `offset` gives, into `into`:
    // 0 only at its end as it is now. Throws Failure.
    std::size_t readAt(std::uint64_t offset, char* into, std::size_t size);

    // Its bytes from `offset` to its end as it is now, in `buffer`; none when
    // the file is shorter. Read until the system has no more to give, whatever
    // size it reported: the file may grow meanwhile. Throws Failure.
    std::string_view readFrom(std::uint64_t offset, FileBuffer& buffer);

private:
    [[noreturn]] void fail(const std::string& why) const;

    QString path_;
    FileIdentity identity_;
    std::uint64_t openedSize_ = 0;
    // The system's handle: a file descriptor on POSIX systems, a HANDLE on Windows.
    std::intptr_t handle_ = -1;
};

} // namespace kep
