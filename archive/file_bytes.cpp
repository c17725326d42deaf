#include "file_bytes.h"

#include "archive/file_names.h"
#include "archive/failure.h"
#include "archive/text_encoding.h"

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
    auto bigger = std::make_unique_for_overwrite<char[]>(size);
    if (const std::size_t keep = std::min(kept, size_); keep > 0)
        std::memcpy(bigger.get(), bytes_.get(), keep);
    bytes_ = std::move(bigger);
    size_ = size;
}

FileBytes readFileBytes(const QString& path, FileBuffer& buffer)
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
    // A sixteenth more: the day files of an archive differ in size by a few lines.
    if (!error)
        buffer.grow(hint + hint / 16, 0);
    constexpr std::size_t piece = 1 << 18;  // well within a core's second-level cache
    std::size_t used = 0;
    bool ascii = true;
    while (in) {
        if (used == buffer.size())
            buffer.grow(std::max<std::size_t>(buffer.size() * 2, std::size_t(1) << 20), used);
        in.read(buffer.data() + used, std::streamsize(std::min(piece, buffer.size() - used)));
        const auto got = std::size_t(in.gcount());
        ascii = ascii && isAscii({buffer.data() + used, got});
        used += got;
    }
    if (in.bad())
        cannotRead(path, std::strerror(errno));
    return {{buffer.data(), used}, ascii};
}

} // namespace kep
