// The bytes that end a line of a save or script stream (LF, CR and zero),
// told one at a time or sixteen at a time. Plain functions; no state.
#pragma once
#include <cstddef>
#include <string_view>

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
#endif

// How many line ends the bytes hold.
inline size_t Count(std::string_view bytes) {
  size_t count = 0;
  size_t i = 0;
#if defined(__SSE2__)
  // A bit at a time: a step mostly holds one end or none, and a popcount
  // without its instruction is a call.
  for (; bytes.size() - i >= 16; i += 16)
    for (unsigned ends = In16(bytes.data() + i); ends != 0; ends &= ends - 1) ++count;
#endif
  for (; i < bytes.size(); ++i) count += IsLineEnd(bytes[i]) ? 1 : 0;
  return count;
}

}  // namespace line_ends
