#include "file_bytes.h"

#include "file_system.h"
#include "selection.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace kep {

namespace {

[[noreturn]] void cannotRead(const QString& path, const std::string& why)
{
    throw ArchiveError("Cannot read \"" + path.toStdString() + "\": " + why);
}

} // namespace

std::string readFileBytes(const QString& path)
{
    const std::filesystem::path file = fsPath(path);
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (error)
        cannotRead(path, error.message());
    if (!std::filesystem::is_regular_file(status))
        cannotRead(path, "it is not a regular file");

    std::ifstream in(file, std::ios::binary);
    if (!in)
        cannotRead(path, std::strerror(errno));
    // The size is only a hint: the file may change while it is read.
    std::string bytes;
    bytes.reserve(std::size_t(std::filesystem::file_size(file, error)));
    constexpr std::size_t chunk = std::size_t(1) << 20;
    std::size_t used = 0;
    while (in) {
        bytes.resize(used + chunk);
        in.read(bytes.data() + used, std::streamsize(chunk));
        used += std::size_t(in.gcount());
    }
    if (in.bad())
        cannotRead(path, std::strerror(errno));
    bytes.resize(used);
    return bytes;
}

} // namespace kep
