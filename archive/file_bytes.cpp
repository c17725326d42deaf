// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/file_bytes.h"

#include "growing_file.h"

#include <algorithm>
#include <cstring>

namespace kep {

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
    GrowingFile file(path);
    // The size is only a hint: the file may change while it is read, so read until the end.
    buffer.grow(std::size_t(file.openedSize()) + 1, 0);
    return file.readFrom(0, buffer);
}

FilePieces::FilePieces(const QString& path, FileBuffer& buffer, std::size_t pieceSize)
    : buffer_(buffer), pieceSize_(pieceSize), file_(std::make_unique<GrowingFile>(path))
{
    buffer_.grow(pieceSize_, 0);
}

FilePieces::~FilePieces() = default;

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
            const std::size_t got = file_->readAt(offset_, buffer_.data() + filled_, want - filled_);
            filled_ += got;
            offset_ += got;
            ended_ = got == 0;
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
