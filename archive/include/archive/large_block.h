// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Large blocks of memory that are written whole soon after they are taken:
// a piece of a day file, a chart's canvas.
//
// A block is whole pages of its own (mmap on POSIX systems, VirtualAlloc on
// Windows: large_block_posix.cpp, large_block_windows.cpp), given back to
// the system as soon as it is freed, where the heap may keep a freed block.
// They are ordinary pages: asked to be backed with huge pages, fresh blocks
// took four to five times as long to write the first time on the machine
// the benchmark runs on (100 MB: 160 to 210 ms, against 39 ms), when the
// system had to find or make free 2 MB pages for them.

#include <cstddef>
#include <memory>

namespace kep {

// Gives back a LargeBlock's memory.
struct LargeBlockRelease {
    std::size_t length = 0;  // of the block as it was taken
    bool mapped = false;     // taken as whole pages, else from new[]
    void operator()(char* bytes) const;
};

using LargeBlock = std::unique_ptr<char[], LargeBlockRelease>;

// A block of at least `size` bytes, their contents unset; `size` becomes
// the block's whole length. Throws std::bad_alloc, as new does, when there is
// no memory.
LargeBlock takeLargeBlock(std::size_t& size);

} // namespace kep
