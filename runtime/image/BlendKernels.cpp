#include "runtime/image/BlendKernels.h"

#include <cstring>

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
#define QUILLMO_X86 1
#include <immintrin.h>
#endif

namespace blend_kernels {
namespace {

inline uint32_t BlendByte(uint32_t s, uint32_t d, int shift, int weight) {
  const int sv = static_cast<int>((s >> shift) & 0xFF);
  const int dv = static_cast<int>((d >> shift) & 0xFF);
  // The product is signed; >> on it rounds towards minus infinity.
  return static_cast<uint32_t>(dv + (((sv - dv) * weight) >> 8)) << shift;
}

void ScalarAlpha(uint32_t* dst, const uint32_t* src, int count) {
  for (int i = 0; i < count; ++i) {
    const uint32_t s = src[i], d = dst[i];
    const int a = static_cast<int>(s >> 24);
    if (a == 0) continue;
    dst[i] = BlendByte(s, d, 0, a) | BlendByte(s, d, 8, a) | BlendByte(s, d, 16, a) | BlendByte(s, d, 24, a);
  }
}

void ScalarOpacity(uint32_t* dst, const uint32_t* src, int count, int opacity) {
  for (int i = 0; i < count; ++i) {
    const uint32_t s = src[i], d = dst[i];
    const int e = (static_cast<int>(s >> 24) * opacity) >> 8;
    dst[i] = BlendByte(s, d, 0, e) | BlendByte(s, d, 8, e) | BlendByte(s, d, 16, e) | BlendByte(s, d, 24, 1);
  }
}

void ScalarNonTransparent(uint32_t* dst, const uint32_t* src, int count) {
  for (int i = 0; i < count; ++i)
    if (src[i] >> 24) dst[i] = src[i];
}

#ifdef QUILLMO_X86
// d + floor((s - d) * w / 256) equals (d * (256 - w) + s * w) >> 8, whose terms
// all fit unsigned 16-bit lanes for bytes and weights up to 256.

inline __m128i Blend16(__m128i s, __m128i d, __m128i w) {
  const __m128i iw = _mm_sub_epi16(_mm_set1_epi16(256), w);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, iw), _mm_mullo_epi16(s, w)), 8);
}
inline __m128i AlphaLanes(__m128i px16) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, 0xFF), 0xFF);
}

// Weights of each 16-bit lane, from the unpacked source pixels.
// kSkipClear: a source of alpha 0 leaves the destination as it is.
struct Sse2AlphaWeights {
  static constexpr bool kSkipClear = true;
  __m128i operator()(__m128i px16) const { return AlphaLanes(px16); }
};
struct Sse2OpacityWeights {
  static constexpr bool kSkipClear = false;  // the alpha byte still moves
  explicit Sse2OpacityWeights(int opacity)
      : op(_mm_set1_epi16(static_cast<short>(opacity))),
        alphaLane(_mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0)),
        oneInAlpha(_mm_and_si128(_mm_set1_epi16(1), alphaLane)) {}
  __m128i operator()(__m128i px16) const {
    const __m128i e = _mm_srli_epi16(_mm_mullo_epi16(AlphaLanes(px16), op), 8);
    return _mm_or_si128(_mm_andnot_si128(alphaLane, e), oneInAlpha);
  }
  __m128i op, alphaLane, oneInAlpha;
};

// Blends four pixels a step; returns how many were done.
template <class Weights>
int Sse2Rows(uint32_t* dst, const uint32_t* src, int count, const Weights& weights) {
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    if (Weights::kSkipClear &&
        _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), zero)) == 0xFFFF)
      continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i sl = _mm_unpacklo_epi8(s, zero), sh = _mm_unpackhi_epi8(s, zero);
    const __m128i dl = _mm_unpacklo_epi8(d, zero), dh = _mm_unpackhi_epi8(d, zero);
    const __m128i rl = Blend16(sl, dl, weights(sl));
    const __m128i rh = Blend16(sh, dh, weights(sh));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(rl, rh));
  }
  return i;
}

void Sse2Alpha(uint32_t* dst, const uint32_t* src, int count) {
  const int i = Sse2Rows(dst, src, count, Sse2AlphaWeights{});
  ScalarAlpha(dst + i, src + i, count - i);
}

void Sse2Opacity(uint32_t* dst, const uint32_t* src, int count, int opacity) {
  const int i = Sse2Rows(dst, src, count, Sse2OpacityWeights(opacity));
  ScalarOpacity(dst + i, src + i, count - i, opacity);
}

void Sse2NonTransparent(uint32_t* dst, const uint32_t* src, int count) {
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero);
    const __m128i r = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, s));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), r);
  }
  ScalarNonTransparent(dst + i, src + i, count - i);
}

#define AVX2_FN __attribute__((target("avx2")))

AVX2_FN inline __m256i Blend16x(__m256i s, __m256i d, __m256i w) {
  const __m256i iw = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(d, iw), _mm256_mullo_epi16(s, w)), 8);
}
AVX2_FN inline __m256i AlphaLanesx(__m256i px16) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(px16, 0xFF), 0xFF);
}

struct Avx2AlphaWeights {
  static constexpr bool kSkipClear = true;
  AVX2_FN __m256i operator()(__m256i px16) const { return AlphaLanesx(px16); }
};
struct Avx2OpacityWeights {
  static constexpr bool kSkipClear = false;
  int opacity;
  AVX2_FN __m256i operator()(__m256i px16) const {
    const __m256i alphaLane = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    const __m256i e =
        _mm256_srli_epi16(_mm256_mullo_epi16(AlphaLanesx(px16), _mm256_set1_epi16(static_cast<short>(opacity))), 8);
    return _mm256_or_si256(_mm256_andnot_si256(alphaLane, e), _mm256_and_si256(_mm256_set1_epi16(1), alphaLane));
  }
};

// Blends eight pixels a step; returns how many were done.
template <class Weights>
AVX2_FN int Avx2Rows(uint32_t* dst, const uint32_t* src, int count, const Weights& weights) {
  const __m256i zero = _mm256_setzero_si256();
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    if (Weights::kSkipClear && _mm256_testz_si256(s, _mm256_set1_epi32(static_cast<int>(0xFF000000u)))) continue;
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const __m256i sl = _mm256_unpacklo_epi8(s, zero), sh = _mm256_unpackhi_epi8(s, zero);
    const __m256i dl = _mm256_unpacklo_epi8(d, zero), dh = _mm256_unpackhi_epi8(d, zero);
    const __m256i rl = Blend16x(sl, dl, weights(sl));
    const __m256i rh = Blend16x(sh, dh, weights(sh));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(rl, rh));
  }
  return i;
}

AVX2_FN void Avx2Alpha(uint32_t* dst, const uint32_t* src, int count) {
  const int i = Avx2Rows(dst, src, count, Avx2AlphaWeights{});
  Sse2Alpha(dst + i, src + i, count - i);
}

AVX2_FN void Avx2Opacity(uint32_t* dst, const uint32_t* src, int count, int opacity) {
  const int i = Avx2Rows(dst, src, count, Avx2OpacityWeights{opacity});
  Sse2Opacity(dst + i, src + i, count - i, opacity);
}

AVX2_FN void Avx2NonTransparent(uint32_t* dst, const uint32_t* src, int count) {
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i zero = _mm256_setzero_si256();
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const __m256i clear = _mm256_cmpeq_epi32(_mm256_and_si256(s, alphaMask), zero);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_blendv_epi8(s, d, clear));
  }
  Sse2NonTransparent(dst + i, src + i, count - i);
}
#endif

}  // namespace

bool Available(Kind kind) {
  switch (kind) {
    case Kind::Scalar:
      return true;
#ifdef QUILLMO_X86
    case Kind::Sse2:
      return true;
    case Kind::Avx2:
      return __builtin_cpu_supports("avx2");
#else
    default:
      return false;
#endif
  }
  return false;
}

Kind Best() {
  static const Kind best = Available(Kind::Avx2) ? Kind::Avx2 : Available(Kind::Sse2) ? Kind::Sse2 : Kind::Scalar;
  return best;
}

void AlphaBlendRow(Kind kind, uint32_t* dst, const uint32_t* src, int count) {
#ifdef QUILLMO_X86
  if (kind == Kind::Avx2) return Avx2Alpha(dst, src, count);
  if (kind == Kind::Sse2) return Sse2Alpha(dst, src, count);
#endif
  ScalarAlpha(dst, src, count);
}

void AlphaBlendOpacityRow(Kind kind, uint32_t* dst, const uint32_t* src, int count, int opacity) {
#ifdef QUILLMO_X86
  if (kind == Kind::Avx2) return Avx2Opacity(dst, src, count, opacity);
  if (kind == Kind::Sse2) return Sse2Opacity(dst, src, count, opacity);
#endif
  ScalarOpacity(dst, src, count, opacity);
}

void CopyNonTransparentRow(Kind kind, uint32_t* dst, const uint32_t* src, int count) {
#ifdef QUILLMO_X86
  if (kind == Kind::Avx2) return Avx2NonTransparent(dst, src, count);
  if (kind == Kind::Sse2) return Sse2NonTransparent(dst, src, count);
#endif
  ScalarNonTransparent(dst, src, count);
}

}  // namespace blend_kernels
