// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/large_block.h"

#include <algorithm>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kep {

#if defined(__linux__)

namespace {
constexpr std::size_t hugePage = std::size_t(2) << 20;
} // namespace

LargeBlock takeLargeBlock(std::size_t& size)
{
    size = (std::max<std::size_t>(size, 1) + hugePage - 1) / hugePage * hugePage;
    // One huge page more than needed, so that an aligned block fits; the
    // parts before and after it are given back at once.
    const std::size_t mapped = size + hugePage;
    void* taken = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Refused (an address space limit, say): the ordinary allocator has the
    // last word, and throws std::bad_alloc as any allocation does.
    if (taken == MAP_FAILED)
        return LargeBlock(new char[size], LargeBlockRelease{size, false});
    char* const start = static_cast<char*>(taken);
    char* const aligned = start + (hugePage - reinterpret_cast<std::uintptr_t>(start) % hugePage) % hugePage;
    if (aligned != start)
        ::munmap(start, std::size_t(aligned - start));
    if (const std::size_t after = mapped - size - std::size_t(aligned - start); after > 0)
        ::munmap(aligned + size, after);
    // Only a request: without huge pages the block is ordinary memory.
    ::madvise(aligned, size, MADV_HUGEPAGE);
    return LargeBlock(aligned, LargeBlockRelease{size, true});
}

void adviseHugePages(void* bytes, std::size_t size)
{
    const auto start = reinterpret_cast<std::uintptr_t>(bytes);
    const std::uintptr_t first = (start + hugePage - 1) / hugePage * hugePage;
    const std::uintptr_t end = (start + size) / hugePage * hugePage;
    if (first < end)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

void LargeBlockRelease::operator()(char* bytes) const
{
    if (mapped)
        ::munmap(bytes, length);
    else
        delete[] bytes;
}

#else

LargeBlock takeLargeBlock(std::size_t& size)
{
    return LargeBlock(new char[size], LargeBlockRelease{size, false});
}

void adviseHugePages(void*, std::size_t) {}

void LargeBlockRelease::operator()(char* bytes) const
{
    delete[] bytes;  // never mapped here
}

#endif

} // namespace kep
