// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Premultiplied ARGB source over destination, rounded as Qt's own raster
// blending rounds: d = s + d * (255 - alpha(s)) / 255, for each channel.

#include <QtGlobal>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kep {

// The channels of `pixel` times `factor` / 255, rounded.
inline quint32 multiplyChannels(quint32 pixel, quint32 factor)
{
    quint32 redBlue = (pixel & 0xff00ff) * factor;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 alphaGreen = ((pixel >> 8) & 0xff00ff) * factor;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return alphaGreen | redBlue;
}

// Without a branch, so that a row of a sprite is blended in one go: an
// opaque source leaves nothing of the destination (a factor of 0 gives 0),
// a clear one (premultiplied, all 0) leaves it as it was (a factor of 255
// gives every channel back exactly).
inline void blendPixel(quint32& destination, quint32 source)
{
    destination = source + multiplyChannels(destination, 255 - (source >> 24));
}

// blendPixel for `count` pixels in a row: with SSE2 (every x86-64 has it)
// four at a time, each channel in 16 bits, which holds every step of the
// rounding above exactly; the pixels come out the same.
inline void blendPixels(quint32* destination, const quint32* source, int count)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(255);
    const __m128i half = _mm_set1_epi16(0x80);
    for (; x + 4 <= count; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + x));
        // 255 - alpha of each source pixel, in the four 16-bit lanes of its channels.
        const __m128i factor = _mm_sub_epi32(opaque, _mm_srli_epi32(s, 24));
        const __m128i low = _mm_unpacklo_epi32(factor, factor);
        const __m128i high = _mm_unpackhi_epi32(factor, factor);
        const __m128i factorsLow = _mm_or_si128(low, _mm_slli_epi32(low, 16));
        const __m128i factorsHigh = _mm_or_si128(high, _mm_slli_epi32(high, 16));
        const auto times = [&](__m128i channels, __m128i factors) {
            const __m128i t = _mm_mullo_epi16(channels, factors);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
        };
        const __m128i scaled = _mm_packus_epi16(times(_mm_unpacklo_epi8(d, zero), factorsLow),
                                                times(_mm_unpackhi_epi8(d, zero), factorsHigh));
        // Added as whole pixels, as blendPixel adds them.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + x), _mm_add_epi32(s, scaled));
    }
#endif
    for (; x < count; ++x)
        blendPixel(destination[x], source[x]);
}

} // namespace kep
