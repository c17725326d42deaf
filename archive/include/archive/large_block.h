// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Large blocks of memory that are written whole soon after they are taken:
// a day file's bytes, a chart's canvas.
//
// On Linux a block is made of whole 2 MB pages that the kernel is asked to
// back with huge pages. Fresh ordinary memory is faulted in 4 KB at a time,
// and on a virtual machine each fault is dear: a 13 MB day file read into
// fresh memory faulted in 3,300 pages, most of a short window's reading time
// (two day files: 95 ms, against 4 ms in huge pages). Where huge pages are
// off, the block is ordinary memory and costs what `new` did.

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

// Asks that the whole 2 MB pages among `size` bytes at `bytes`, memory not
// written yet (a column just reserved, say), be backed with huge pages when
// first written. Only a request, and nothing where there are no huge pages.
void adviseHugePages(void* bytes, std::size_t size);

} // namespace kep
