// The bytes that end a line of a save or script stream (LF, CR and zero),
// told one at a time or sixteen at a time, and whether a stretch ends its
// lines at LFs alone. Plain functions; no state.
#pragma once
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace line_ends {

inline bool IsLineEnd(char c) { return c == '\n' || c == '\r' || c == '\0'; }

#if defined(__SSE2__)
// The line ends among the sixteen bytes at p, one bit each.
[[gnu::always_inline]] inline unsigned In16(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
  const __m128i hits = _mm_or_si128(ends, _mm_cmpeq_epi8(v, _mm_setzero_si128()));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

// The LFs among the sixteen bytes at p, one bit each: all the line ends
// where the bytes hold no CR and no zero byte.
[[gnu::always_inline]] inline unsigned LineFeedsIn16(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
}
#endif

// Whether [begin, end) holds no CR and no zero byte, so that its lines end
// at LFs alone. Reads only inside.
inline bool OnlyLineFeeds(const char* begin, const char* end) {
  const char* p = begin;
#if defined(__SSE2__)
  // A byte is a CR or zero exactly where the lesser of it and it XOR CR is
  // zero: the least of those over a stretch tells at once.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i zero = _mm_setzero_si128();
  auto least = [cr](const char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return _mm_min_epu8(v, _mm_xor_si128(v, cr));
  };
  // Stretches of 256 bytes, so that a body with a CR early stops early.
  while (end - p >= 256) {
    __m128i low = least(p);
#pragma GCC unroll 16
    for (int i = 16; i < 256; i += 16) low = _mm_min_epu8(low, least(p + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(low, zero)) != 0) return false;
    p += 256;
  }
  for (; end - p >= 16; p += 16)
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(least(p), zero)) != 0) return false;
#endif
  for (; p != end; ++p)
    if (*p == '\r' || *p == '\0') return false;
  return true;
}

}  // namespace line_ends
