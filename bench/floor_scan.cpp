// SPDX-License-Identifier: GPL-3.0-or-later
// kep-floor-scan: the least work any archive reader must do, as a yardstick
// for kep-plot. Each file is read with one large read and scanned once for
// its line feeds and once for the data line marker ",DATA:,"; nothing is
// split, decoded or converted.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view usage = "Usage: kep-floor-scan FILE...\n"
                                   "Counts the bytes, lines and \",DATA:,\" lines of the files and prints\n"
                                   "the totals: files=N bytes=B lines=L data=D\n";

constexpr std::string_view dataMarker = ",DATA:,";

struct Counts {
    std::uint64_t bytes = 0;
    std::uint64_t lines = 0;
    std::uint64_t data = 0;
};

std::runtime_error fileError(const char* what, const char* path)
{
    return std::runtime_error(std::string("cannot ") + what + " " + path + ": " + std::strerror(errno));
}

// Reads the whole file into `buffer` (grown as needed, never shrunk, so a
// run over many files allocates once) and returns how many bytes it holds.
std::size_t readWhole(const char* path, std::vector<char>& buffer)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw fileError("open", path);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        throw fileError("examine", path);
    }
    // The size is only a hint; one byte more tells whether the file grew meanwhile.
    const std::size_t wanted = std::size_t(info.st_size > 0 ? info.st_size : 0) + 1;
    if (buffer.size() < wanted)
        buffer.resize(wanted);
    std::size_t used = 0;
    for (;;) {
        if (used == buffer.size())
            buffer.resize(buffer.size() * 2);
        const ssize_t got = ::read(fd, buffer.data() + used, buffer.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            throw fileError("read", path);
        }
        if (got == 0)
            break;
        used += std::size_t(got);
    }
    ::close(fd);
    return used;
}

void count(std::string_view bytes, Counts& counts)
{
    counts.bytes += bytes.size();
    // A last line without its line feed is a line too.
    for (const char* p = bytes.data(), *end = p + bytes.size(); p != end; ++counts.lines) {
        const void* feed = std::memchr(p, '\n', std::size_t(end - p));
        p = feed ? static_cast<const char*>(feed) + 1 : end;
    }
    // The detector writes the marker once per data line, and it holds no line
    // feed, so its occurrences in the whole file count the data lines.
    for (const char* p = bytes.data(), *end = p + bytes.size();; ++counts.data) {
        const void* hit = ::memmem(p, std::size_t(end - p), dataMarker.data(), dataMarker.size());
        if (!hit)
            break;
        p = static_cast<const char*>(hit) + dataMarker.size();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::string_view(argv[1]) == "--help") {
        std::cerr << usage;
        return argc < 2 ? 2 : 0;
    }
    try {
        Counts counts;
        std::vector<char> buffer;
        for (int i = 1; i < argc; ++i) {
            const std::size_t size = readWhole(argv[i], buffer);
            count(std::string_view(buffer.data(), size), counts);
        }
        std::cout << "files=" << argc - 1 << " bytes=" << counts.bytes << " lines=" << counts.lines
                  << " data=" << counts.data << '\n';
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "kep-floor-scan: " << e.what() << '\n';
        return 1;
    }
}
