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
    const std::filesystem::path file = fsPath(path);
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (error)
        cannotRead(path, error.message());
    if (!std::filesystem::is_regular_file(status))
        cannotRead(path, "it is not a regular file");

    std::ifstream in;
    // Unbuffered: large reads then go straight into our buffer.
    in.rdbuf()->pubsetbuf(nullptr, 0);
    in.open(file, std::ios::binary);
    if (!in)
        cannotRead(path, std::strerror(errno));
    // The size is only a hint: the file may change while it is read, so read until the end.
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

} // namespace kep
