// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/large_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace kep {

LargeBlock takeLargeBlock(std::size_t& size)
{
    const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
    size = (std::max<std::size_t>(size, 1) + page - 1) / page * page;
    void* taken = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Refused (an address space limit, say): the ordinary allocator has the
    // last word, and throws std::bad_alloc as any allocation does.
    if (taken == MAP_FAILED)
        return LargeBlock(new char[size], LargeBlockRelease{size, false});
    return LargeBlock(static_cast<char*>(taken), LargeBlockRelease{size, true});
}

void LargeBlockRelease::operator()(char* bytes) const
{
    if (mapped)
        ::munmap(bytes, length);
    else
        delete[] bytes;
}

} // namespace kep
