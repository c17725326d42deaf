// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/file_bytes.h"

#include "archive/file_names.h"
#include "archive/failure.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kep {

namespace {

[[noreturn]] void cannotRead(const QString& path, const std::string& why)
{
    throw Failure("Cannot read \"" + path.toStdString() + "\": " + why);
}

#if defined(__linux__)
constexpr std::size_t hugePage = std::size_t(2) << 20;
#endif

} // namespace

// On Linux the bytes go into whole 2 MB pages that the kernel is asked to
// back with huge pages. Read into fresh ordinary memory, a 13 MB day file
// faults in 3,300 pages one by one, and that was most of a short window's
// reading time: two day files took 95 ms where they take 4 ms now. Where huge
// pages are off, the mapping is ordinary memory and costs what `new` did.
void FileBuffer::grow(std::size_t size, std::size_t kept)
{
    if (size <= size_)
        return;
    // An eighth more: the day files differ in size by a few per cent, and a
    // new block for each slightly larger file would have every page of it
    // faulted in afresh. Pages never written take no memory from the system.
    size += size / 8;
#if defined(__linux__)
    size = (size + hugePage - 1) / hugePage * hugePage;
    // One huge page more than needed, so that an aligned block fits; the
    // parts before and after it are given back at once.
    const std::size_t mapped = size + hugePage;
    void* block = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    char* const start = static_cast<char*>(block);
    char* const aligned = start + (hugePage - reinterpret_cast<std::uintptr_t>(start) % hugePage) % hugePage;
    if (aligned != start)
        ::munmap(start, std::size_t(aligned - start));
    if (const std::size_t after = mapped - size - std::size_t(aligned - start); after > 0)
        ::munmap(aligned + size, after);
    // Only a request: without huge pages the block is ordinary memory.
    ::madvise(aligned, size, MADV_HUGEPAGE);
    std::unique_ptr<char[], FileBytesRelease> bigger(aligned, FileBytesRelease{size});
#else
    std::unique_ptr<char[], FileBytesRelease> bigger(new char[size], FileBytesRelease{});
#endif
    if (const std::size_t keep = std::min(kept, size_); keep > 0)
        std::memcpy(bigger.get(), bytes_.get(), keep);
    bytes_ = std::move(bigger);
    size_ = size;
}

void FileBytesRelease::operator()(char* bytes) const
{
#if defined(__linux__)
    ::munmap(bytes, length);
#else
    delete[] bytes;
#endif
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
