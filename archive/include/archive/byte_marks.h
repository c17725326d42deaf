// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the commas and line feeds of a block of text are, and whether it is
// all ASCII: what the record parser asks of every byte of every file.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kep {

// Bit i stands for byte i of the block.
struct ByteMarks {
    std::uint32_t commas = 0;
    std::uint32_t feeds = 0;
    std::uint32_t high = 0; // bytes at 0x80 or above
};

constexpr std::size_t markedBlock = 16; // bytes per block

namespace detail {

// Bit 7 of every byte of `word` that equals `c`, and no other bit. The high
// bit is masked off before the addition, so no carry crosses into the next byte.
inline std::uint64_t bytesEqualTo(std::uint64_t word, char c)
{
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t x = word ^ (0x0101010101010101u * static_cast<unsigned char>(c));
    return ~(((x & low7) + low7) | x | low7);
}

// Bit 7 of byte i of `marks` moved to bit i: the multiplication gathers
// the eight bits into the top byte.
inline std::uint32_t gathered(std::uint64_t marks)
{
    return std::uint32_t((((marks >> 7) & 0x0101010101010101u) * 0x0102040810204080u) >> 56);
}

} // namespace detail

// The marks of the `markedBlock` bytes at `block`, eight at a time in plain
// integer arithmetic: what any processor can do.
inline ByteMarks portableMarksOf(const char* block)
{
    // A byte's index in a word read with memcpy is its bit position / 8 only on little-endian machines.
    static_assert(std::endian::native == std::endian::little);
    ByteMarks marks;
    for (std::size_t half = 0; half < 2; ++half) {
        std::uint64_t word;
        std::memcpy(&word, block + 8 * half, 8);
        const unsigned shift = unsigned(8 * half);
        marks.commas |= detail::gathered(detail::bytesEqualTo(word, ',')) << shift;
        marks.feeds |= detail::gathered(detail::bytesEqualTo(word, '\n')) << shift;
        marks.high |= detail::gathered(word & 0x8080808080808080u) << shift;
    }
    return marks;
}

// The marks of the `markedBlock` bytes at `block`: with SSE2 where the
// processor has it (every x86-64 does), sixteen bytes in a few instructions.
inline ByteMarks marksOf(const char* block)
{
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    ByteMarks marks;
    marks.commas = std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(','))));
    marks.feeds = std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
    marks.high = std::uint32_t(_mm_movemask_epi8(bytes));
    return marks;
#else
    return portableMarksOf(block);
#endif
}

} // namespace kep
