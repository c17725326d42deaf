// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/file_bytes.h"

#include "archive/file_names.h"
#include "archive/failure.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

namespace kep {

namespace {

[[noreturn]] void cannotRead(const QString& path, const std::string& why)
{
    throw Failure("Cannot read \"" + path.toStdString() + "\": " + why);
}

// Opens the regular file at `path` in `in` for reading without a buffer of
// the stream's own: large reads then go straight into ours.
void openRegularFile(const QString& path, std::ifstream& in, std::filesystem::path& file)
{
    file = fsPath(path);
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (error)
        cannotRead(path, error.message());
    if (!std::filesystem::is_regular_file(status))
        cannotRead(path, "it is not a regular file");
    in.rdbuf()->pubsetbuf(nullptr, 0);
    in.open(file, std::ios::binary);
    if (!in)
        cannotRead(path, std::strerror(errno));
}

} // namespace

void FileBuffer::grow(std::size_t size, std::size_t kept)
{
    if (size <= size_)
        return;
    // An eighth more: the day files differ in size by a few per cent, and a
    // new block for each slightly larger file would have every page of it
    // faulted in afresh. Pages never written take no memory from the system.
    size += size / 8;
    LargeBlock bigger = takeLargeBlock(size);
    if (const std::size_t keep = std::min(kept, size_); keep > 0)
        std::memcpy(bigger.get(), bytes_.get(), keep);
    bytes_ = std::move(bigger);
    size_ = size;
}

std::string_view readFileBytes(const QString& path, FileBuffer& buffer)
{
    std::filesystem::path file;
    std::ifstream in;
    openRegularFile(path, in, file);
    // The size is only a hint: the file may change while it is read, so read until the end.
    std::error_code error;
    const std::size_t hint = std::size_t(std::filesystem::file_size(file, error)) + 1;
    if (!error)
        buffer.grow(hint, 0);
    std::size_t used = 0;
    while (in) {
        if (used == buffer.size())
            buffer.grow(std::max<std::size_t>(buffer.size() * 2, std::size_t(1) << 20), used);
        in.read(buffer.data() + used, std::streamsize(buffer.size() - used));
        used += std::size_t(in.gcount());
    }
    if (in.bad())
        cannotRead(path, std::strerror(errno));
    return {buffer.data(), used};
}

FilePieces::FilePieces(const QString& path, FileBuffer& buffer, std::size_t pieceSize)
    : path_(path), buffer_(buffer), pieceSize_(pieceSize)
{
    std::filesystem::path file;
    openRegularFile(path, in_, file);
    buffer_.grow(pieceSize_, 0);
}

std::optional<std::string_view> FilePieces::next()
{
    if (done_)
        return std::nullopt;
    // What followed the last piece's last line feed comes first.
    if (taken_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + taken_, filled_ - taken_);
        filled_ -= taken_;
        taken_ = 0;
    }
    // The bytes carried over hold no line feed; a line longer than a piece
    // doubles the piece until its feed is read.
    for (std::size_t want = std::max(pieceSize_, 2 * filled_);; want *= 2) {
        if (want > buffer_.size())
            buffer_.grow(want, filled_);
        while (!ended_ && filled_ < want) {
            in_.read(buffer_.data() + filled_, std::streamsize(want - filled_));
            filled_ += std::size_t(in_.gcount());
            if (in_.bad())
                cannotRead(path_, std::strerror(errno));
            ended_ = !in_;
        }
        const std::string_view bytes(buffer_.data(), filled_);
        const std::size_t lastFeed = bytes.rfind('\n');
        if (lastFeed != std::string_view::npos) {
            taken_ = lastFeed + 1;
            return bytes.substr(0, lastFeed);
        }
        if (ended_) {
            done_ = true;
            return std::nullopt;
        }
    }
}

std::string_view FilePieces::unended() const
{
    return done_ ? std::string_view(buffer_.data(), filled_) : std::string_view();
}

} // namespace kep
