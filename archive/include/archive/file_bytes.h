// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading an archive file into memory, whole or a piece at a time.

#include "large_block.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace kep {

class GrowingFile;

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

// A file read a piece of about `pieceSize` bytes at a time into `buffer`,
// each piece whole lines: a reader of the lines in order then holds only a
// piece in memory, and reads each while it is still in the processor's
// cache. Throws Failure as readFileBytes does.
class FilePieces {
public:
    FilePieces(const QString& path, FileBuffer& buffer, std::size_t pieceSize);
    ~FilePieces();
    FilePieces(const FilePieces&) = delete;
    FilePieces& operator=(const FilePieces&) = delete;

    // The next piece: the lines after the last piece up to the last line
    // feed read, without that feed; nothing once the last line feed of the
    // file has been passed. Valid until the next call.
    std::optional<std::string_view> next();
    // Once next() gave nothing: the bytes after the file's last line feed
    // (perhaps none, perhaps a line still being written), which no piece
    // holds. Valid until the buffer is used again.
    std::string_view unended() const;

private:
    FileBuffer& buffer_;
    std::size_t pieceSize_;
    std::unique_ptr<GrowingFile> file_;
    std::uint64_t offset_ = 0;  // of the file's next byte to read
    std::size_t filled_ = 0;  // bytes in the buffer
    std::size_t taken_ = 0;   // of them, those of the last piece and its line feed
    bool ended_ = false;      // the file's end was read
    bool done_ = false;       // the last piece was given; the buffer holds the unended bytes
};

} // namespace kep
