#pragma once
// Reading a whole archive file into memory.

#include <QString>

#include <cstddef>
#include <memory>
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
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};

struct FileBytes {
    std::string_view bytes;
    bool ascii = false;  // every byte is below 0x80
};

// Reads the regular file at `path` into `buffer` and returns the file's
// bytes. Whether they are all ASCII is found piece by piece as they arrive,
// while each piece is still in the processor's cache. Anything else (a folder,
// a FIFO that would block, a device, a dangling link) and any read error throw
// Failure naming the path and the reason.
FileBytes readFileBytes(const QString& path, FileBuffer& buffer);

} // namespace kep
