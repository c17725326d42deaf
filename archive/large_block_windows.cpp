// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/large_block.h"

#include <windows.h>

#include <algorithm>

namespace kep {

LargeBlock takeLargeBlock(std::size_t& size)
{
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const auto page = std::size_t(system.dwPageSize);
    size = (std::max<std::size_t>(size, 1) + page - 1) / page * page;
    // Committed pages take memory only once they are written.
    void* taken = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    // Refused (the commit limit, say): the ordinary allocator has the last
    // word, and throws std::bad_alloc as any allocation does.
    if (!taken)
        return LargeBlock(new char[size], LargeBlockRelease{size, false});
    return LargeBlock(static_cast<char*>(taken), LargeBlockRelease{size, true});
}

void LargeBlockRelease::operator()(char* bytes) const
{
    if (mapped)
        VirtualFree(bytes, 0, MEM_RELEASE);
    else
        delete[] bytes;
}

} // namespace kep
