#include "runtime/image/BlendKernels.h"

#include <cstddef>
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

// The first n of eight 32-bit lanes, n 0..8.
AVX2_FN inline __m256i LeadingLanes(int n) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

template <class Weights>
AVX2_FN inline __m256i Avx2Blend8(__m256i s, __m256i d, const Weights& weights) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i sl = _mm256_unpacklo_epi8(s, zero), sh = _mm256_unpackhi_epi8(s, zero);
  const __m256i dl = _mm256_unpacklo_epi8(d, zero), dh = _mm256_unpackhi_epi8(d, zero);
  return _mm256_packus_epi16(Blend16x(sl, dl, weights(sl)), Blend16x(sh, dh, weights(sh)));
}

// One row, eight pixels a step; the last 1..7 through masked loads and
// stores, so that the row never leaves the 256-bit instructions (mixing them
// with the legacy SSE encoding stalls at every switch).
template <class Weights>
AVX2_FN inline void Avx2BlendRow(uint32_t* dst, const uint32_t* src, int count, const Weights& weights) {
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    if (Weights::kSkipClear && _mm256_testz_si256(s, alpha)) continue;
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), Avx2Blend8(s, d, weights));
  }
  if (i == count) return;
  const __m256i lanes = LeadingLanes(count - i);
  // Lanes masked off load as 0 and are never stored.
  const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), lanes);
  if (Weights::kSkipClear && _mm256_testz_si256(s, alpha)) return;
  const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), lanes);
  _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), lanes, Avx2Blend8(s, d, weights));
}

AVX2_FN inline void Avx2NonTransparentRow(uint32_t* dst, const uint32_t* src, int count) {
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i zero = _mm256_setzero_si256();
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const __m256i clear = _mm256_cmpeq_epi32(_mm256_and_si256(s, alphaMask), zero);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_blendv_epi8(s, d, clear));
  }
  if (i == count) return;
  const __m256i lanes = LeadingLanes(count - i);
  const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), lanes);
  const __m256i shown = _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_and_si256(s, alphaMask), zero), lanes);
  _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), shown, s);
}

// Short rows of a large picture each start on lines the hardware has not
// fetched yet: the row kPrefetchRows ahead is asked for while this one is blended.
constexpr int kPrefetchRows = 2;
constexpr int kPrefetchWidest = 256;
inline void PrefetchRow(const uint32_t* row, int width) {
  for (int i = 0; i < width; i += 16) _mm_prefetch(reinterpret_cast<const char*>(row + i), _MM_HINT_T0);
  _mm_prefetch(reinterpret_cast<const char*>(row + width - 1), _MM_HINT_T0);
}

AVX2_FN void Avx2AlphaRect(uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch, int width,
                           int height) {
  const bool prefetch = width <= kPrefetchWidest && height > kPrefetchRows;
  if (prefetch)
    for (int y = 0; y < kPrefetchRows; ++y) PrefetchRow(src + y * srcPitch, width);
  for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
    if (prefetch && y + kPrefetchRows < height) PrefetchRow(src + kPrefetchRows * srcPitch, width);
    Avx2BlendRow(dst, src, width, Avx2AlphaWeights{});
  }
  _mm256_zeroupper();
}

AVX2_FN void Avx2OpacityRect(uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch, int width,
                             int height, int opacity) {
  const Avx2OpacityWeights weights{opacity};
  for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) Avx2BlendRow(dst, src, width, weights);
  _mm256_zeroupper();
}

AVX2_FN void Avx2NonTransparentRect(uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch,
                                    int width, int height) {
  for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) Avx2NonTransparentRow(dst, src, width);
  _mm256_zeroupper();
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

void AlphaBlendRect(Kind kind, uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch, int width,
                    int height) {
  if (width < 1 || height < 1) return;
#ifdef QUILLMO_X86
  if (kind == Kind::Avx2) return Avx2AlphaRect(dst, dstPitch, src, srcPitch, width, height);
#endif
  for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
#ifdef QUILLMO_X86
    if (kind == Kind::Sse2) {
      Sse2Alpha(dst, src, width);
      continue;
    }
#endif
    ScalarAlpha(dst, src, width);
  }
}

void AlphaBlendOpacityRect(Kind kind, uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch,
                           int width, int height, int opacity) {
  if (width < 1 || height < 1) return;
#ifdef QUILLMO_X86
  if (kind == Kind::Avx2) return Avx2OpacityRect(dst, dstPitch, src, srcPitch, width, height, opacity);
#endif
  for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
#ifdef QUILLMO_X86
    if (kind == Kind::Sse2) {
      Sse2Opacity(dst, src, width, opacity);
      continue;
    }
#endif
    ScalarOpacity(dst, src, width, opacity);
  }
}

void CopyNonTransparentRect(Kind kind, uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch,
                            int width, int height) {
  if (width < 1 || height < 1) return;
#ifdef QUILLMO_X86
  if (kind == Kind::Avx2) return Avx2NonTransparentRect(dst, dstPitch, src, srcPitch, width, height);
#endif
  for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
#ifdef QUILLMO_X86
    if (kind == Kind::Sse2) {
      Sse2NonTransparent(dst, src, width);
      continue;
    }
#endif
    ScalarNonTransparent(dst, src, width);
  }
}

void AlphaBlendRow(Kind kind, uint32_t* dst, const uint32_t* src, int count) {
  AlphaBlendRect(kind, dst, 0, src, 0, count, 1);
}

void AlphaBlendOpacityRow(Kind kind, uint32_t* dst, const uint32_t* src, int count, int opacity) {
  AlphaBlendOpacityRect(kind, dst, 0, src, 0, count, 1, opacity);
}

void CopyNonTransparentRow(Kind kind, uint32_t* dst, const uint32_t* src, int count) {
  CopyNonTransparentRect(kind, dst, 0, src, 0, count, 1);
}

}  // namespace blend_kernels
