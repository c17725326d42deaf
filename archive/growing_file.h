// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An archive file open for reading while the detector may still write it:
// which file the name led to, and its bytes from any offset to its end.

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

    // Its bytes from `offset` to its end as it is now, in `buffer`; none when
    // the file is shorter. Read until the system has no more to give, whatever
    // size it reported: the file may grow meanwhile. Throws Failure.
    std::string_view readFrom(std::uint64_t offset, FileBuffer& buffer);

private:
    [[noreturn]] void fail(const std::string& why) const;

    QString path_;
    FileIdentity identity_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int descriptor_ = -1;
#endif
};

} // namespace kep
