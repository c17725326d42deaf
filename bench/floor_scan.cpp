// SPDX-License-Identifier: GPL-3.0-or-later
// kep-floor-scan: the least work any archive reader must do, as a yardstick
// for kep-plot. Each file is brought into memory and scanned once for its
// line feeds and once for the data line marker ",DATA:,"; nothing is split,
// decoded or converted. The files are shared among threads, one per usable
// core by default, as kep-plot's reader shares them.
//
// Two ways to bring a file in, chosen with --way: "read" (one large read
// into a buffer each thread reuses) and "mmap" (a memory map populated up
// front). Which is faster depends on the machine; the benchmark takes the
// faster of the two.

#include "archive/file_workers.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr std::string_view usage =
    "Usage: kep-floor-scan [--way read|mmap] [--threads N] FILE...\n"
    "Counts the bytes, lines and \",DATA:,\" lines of the files on N threads (default:\n"
    "one per usable core) and prints the totals: files=F bytes=B lines=L data=D threads=N way=W\n";

constexpr std::string_view dataMarker = ",DATA:,";

struct Counts {
    std::uint64_t bytes = 0;
    std::uint64_t lines = 0;
    std::uint64_t data = 0;

    void add(const Counts& other)
    {
        bytes += other.bytes;
        lines += other.lines;
        data += other.data;
    }
};

enum class Way { Read, Map };

std::runtime_error fileError(const char* what, const char* path)
{
    return std::runtime_error(std::string("cannot ") + what + " " + path + ": " + std::strerror(errno));
}

class OpenFile {
public:
    explicit OpenFile(const char* path) : path_(path), fd_(::open(path, O_RDONLY | O_CLOEXEC))
    {
        if (fd_ < 0)
            throw fileError("open", path);
    }
    ~OpenFile() { ::close(fd_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return fd_; }
    const char* path() const { return path_; }
    std::size_t sizeHint() const
    {
        struct stat info {};
        if (::fstat(fd_, &info) != 0)
            throw fileError("examine", path_);
        return std::size_t(info.st_size > 0 ? info.st_size : 0);
    }

private:
    const char* path_;
    int fd_;
};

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

// Reads the whole file into `buffer` (grown as needed, never shrunk, so a
// thread allocates once) and counts it.
void readAndCount(const OpenFile& file, std::vector<char>& buffer, Counts& counts)
{
    // The size is only a hint; one byte more tells whether the file grew meanwhile.
    const std::size_t wanted = file.sizeHint() + 1;
    if (buffer.size() < wanted)
        buffer.resize(wanted);
    std::size_t used = 0;
    for (;;) {
        if (used == buffer.size())
            buffer.resize(buffer.size() * 2);
        const ssize_t got = ::read(file.fd(), buffer.data() + used, buffer.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw fileError("read", file.path());
        if (got == 0)
            break;
        used += std::size_t(got);
    }
    count(std::string_view(buffer.data(), used), counts);
}

void mapAndCount(const OpenFile& file, Counts& counts)
{
    const std::size_t size = file.sizeHint();
    if (size == 0)
        return;
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.fd(), 0);
    if (map == MAP_FAILED)
        throw fileError("map", file.path());
    count(std::string_view(static_cast<const char*>(map), size), counts);
    ::munmap(map, size);
}

// Each thread takes the next file not yet taken until none is left.
Counts scan(const std::vector<const char*>& paths, Way way, unsigned threads)
{
    std::atomic<std::size_t> next{0};
    std::mutex joined;
    Counts total;
    std::string failure;
    auto work = [&] {
        Counts counts;
        std::vector<char> buffer;
        try {
            for (std::size_t i; (i = next.fetch_add(1)) < paths.size();) {
                const OpenFile file(paths[i]);
                if (way == Way::Read)
                    readAndCount(file, buffer, counts);
                else
                    mapAndCount(file, counts);
            }
        } catch (const std::exception& e) {
            next = paths.size();
            const std::lock_guard lock(joined);
            failure = e.what();
        }
        const std::lock_guard lock(joined);
        total.add(counts);
    };
    std::vector<std::jthread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    pool.clear();
    if (!failure.empty())
        throw std::runtime_error(failure);
    return total;
}

unsigned threadCount(std::string_view text)
{
    unsigned n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || n == 0 || n > 256)
        throw std::runtime_error("--threads takes a whole number from 1 to 256, not \"" + std::string(text) + "\"");
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::string_view(argv[1]) == "--help") {
        std::cerr << usage;
        return argc < 2 ? 2 : 0;
    }
    try {
        Way way = Way::Read;
        auto threads = unsigned(kep::usableCores());
        std::vector<const char*> paths;
        for (int i = 1; i < argc; ++i) {
            const std::string_view arg = argv[i];
            if ((arg == "--way" || arg == "--threads") && i + 1 == argc)
                throw std::runtime_error(std::string(arg) + " needs a value");
            if (arg == "--way") {
                const std::string_view value = argv[++i];
                if (value != "read" && value != "mmap")
                    throw std::runtime_error("--way takes read or mmap, not \"" + std::string(value) + "\"");
                way = value == "read" ? Way::Read : Way::Map;
            } else if (arg == "--threads") {
                threads = threadCount(argv[++i]);
            } else {
                paths.push_back(argv[i]);
            }
        }
        threads = unsigned(std::min<std::size_t>(threads, std::max<std::size_t>(1, paths.size())));
        const Counts counts = scan(paths, way, threads);
        std::cout << "files=" << paths.size() << " bytes=" << counts.bytes << " lines=" << counts.lines
                  << " data=" << counts.data << " threads=" << threads
                  << " way=" << (way == Way::Read ? "read" : "mmap") << '\n';
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "kep-floor-scan: " << e.what() << '\n';
        return 1;
    }
}
