// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a whole archive file into memory.

#include "large_block.h"

#include <QString>

#include <cstddef>
#include <string_view>

namespace kep {

// Memory for one file's bytes, kept from one file to the next. It is never
// cleared, as a vector would be when it grows: each read overwrites what it returns.
class FileBuffer {
public:
    char* data() { return bytes_.get(); }
    std::size_t size() const { return size_; }
    // Makes room for at least `size` bytes, keeping the first `kept`.
    void grow(std::size_t size, std::size_t kept);

private:
    LargeBlock bytes_;
    std::size_t size_ = 0;
};

// Reads the regular file at `path` into `buffer` and returns the file's
// bytes. Anything else (a folder, a FIFO that would block, a device, a
// dangling link) and any read error throw Failure naming the path and the
// reason.
std::string_view readFileBytes(const QString& path, FileBuffer& buffer);

} // namespace kep
