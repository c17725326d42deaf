// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a whole archive file into memory.

#include <QString>

#include <cstddef>
#include <memory>
#include <string_view>

namespace kep {

// Gives back the memory of a FileBuffer.
struct FileBytesRelease {
    std::size_t length = 0;  // of the mapping, where the bytes are mapped
    void operator()(char* bytes) const;
};

// Memory for one file's bytes, kept from one file to the next. It is never
// cleared, as a vector would be when it grows: each read overwrites what it returns.
class FileBuffer {
public:
    char* data() { return bytes_.get(); }
    std::size_t size() const { return size_; }
    // Makes room for at least `size` bytes, keeping the first `kept`.
    void grow(std::size_t size, std::size_t kept);

private:
    std::unique_ptr<char[], FileBytesRelease> bytes_;
    std::size_t size_ = 0;
};

// Reads the regular file at `path` into `buffer` and returns the file's
// bytes. Anything else (a folder, a FIFO that would block, a device, a
// dangling link) and any read error throw Failure naming the path and the
// reason.
std::string_view readFileBytes(const QString& path, FileBuffer& buffer);

} // namespace kep
