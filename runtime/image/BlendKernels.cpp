#include "runtime/image/BlendKernels.h"

#include <algorithm>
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

inline uint32_t AlphaPixel(uint32_t s, uint32_t d) {
  const int a = static_cast<int>(s >> 24);
  if (a == 0) return d;
  return BlendByte(s, d, 0, a) | BlendByte(s, d, 8, a) | BlendByte(s, d, 16, a) | BlendByte(s, d, 24, a);
}

inline uint32_t OpacityPixel(uint32_t s, uint32_t d, int opacity) {
  const int e = (static_cast<int>(s >> 24) * opacity) >> 8;
  return BlendByte(s, d, 0, e) | BlendByte(s, d, 8, e) | BlendByte(s, d, 16, e) | BlendByte(s, d, 24, 1);
}

void ScalarAlpha(uint32_t* dst, const uint32_t* src, int count) {
  for (int i = 0; i < count; ++i) dst[i] = AlphaPixel(src[i], dst[i]);
}

void ScalarOpacity(uint32_t* dst, const uint32_t* src, int count, int opacity) {
  for (int i = 0; i < count; ++i) dst[i] = OpacityPixel(src[i], dst[i], opacity);
}

inline uint32_t StackPixel(const StackLayer& layer, uint32_t s, uint32_t d) {
  switch (layer.operation) {
    case StackOperation::Copy:
      return s;
    case StackOperation::AlphaBlend:
      return AlphaPixel(s, d);
    case StackOperation::OpacityBlend:
      return OpacityPixel(s, d, layer.opacity);
    case StackOperation::NonTransparent:
      return s >> 24 ? s : d;
  }
  return d;
}

// Layer j's pixel at column x of row y of its stack.
inline const uint32_t* StackRow(const StackLayer& layer, int y) { return layer.src + y * layer.pitch; }

// What lies under a stack's highest copy never shows: the layers from it on.
inline StackRun Shown(const StackLayer* layers, StackRun run) {
  for (int j = run.first + run.count - 1; j > run.first; --j)
    if (layers[j].operation == StackOperation::Copy) {
      run.count -= j - run.first;
      run.first = j;
      break;
    }
  return run;
}

// Row y of a run, whose first pixel is dst. Under a first layer that
// copies, the destination is not read.
void ScalarStackRow(uint32_t* dst, const StackLayer* layers, const StackRun& run, int y) {
  const StackLayer* stack = layers + run.first;
  const bool copied = stack[0].operation == StackOperation::Copy;
  for (int x = 0; x < run.width; ++x) {
    uint32_t v = copied ? StackRow(stack[0], y)[x] : dst[x];
    for (int j = copied ? 1 : 0; j < run.count; ++j) v = StackPixel(stack[j], StackRow(stack[j], y)[x], v);
    dst[x] = v;
  }
}

bool ScalarAllShown(const uint32_t* src, int count) {
  for (int i = 0; i < count; ++i)
    if ((src[i] >> 24) == 0) return false;
  return true;
}

void ScalarNonTransparent(uint32_t* dst, const uint32_t* src, int count) {
  for (int i = 0; i < count; ++i)
    if (src[i] >> 24) dst[i] = src[i];
}

#ifdef QUILLMO_X86
// d + floor((s - d) * w / 256) is d plus the high byte of the product
// (s - d) * w worked modulo 2^16, the sum taken modulo 256: the product's true
// value lies in -65025..65025, the high byte of its 16-bit form is
// floor(product / 256) modulo 256, and the true sum lies in 0..255. A
// pixel's bytes are split into its blue and red (masked in place) and its
// green and alpha (shifted down), two 16-bit lanes each, so that no
// unpacking or packing is needed, and the high bytes of the products are
// added to the destination's bytes in one step.
//
// Under alpha 255 every byte comes out as s - (s > d), which is
// min(s, max(s - 1, d)) with the subtraction saturating: opaque runs take
// that instead of the multiplications.

inline __m128i BlendPairs(__m128i s, __m128i d, __m128i wBlueRed, __m128i wGreenAlpha) {
  const __m128i low = _mm_set1_epi32(0x00FF00FF);
  const __m128i high = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
  const __m128i br = _mm_mullo_epi16(_mm_sub_epi16(_mm_and_si128(s, low), _mm_and_si128(d, low)), wBlueRed);
  const __m128i ga = _mm_mullo_epi16(_mm_sub_epi16(_mm_srli_epi16(s, 8), _mm_srli_epi16(d, 8)), wGreenAlpha);
  return _mm_add_epi8(d, _mm_or_si128(_mm_srli_epi16(br, 8), _mm_and_si128(ga, high)));
}
inline __m128i OpaqueOver(__m128i s, __m128i d) {
  return _mm_min_epu8(s, _mm_max_epu8(_mm_subs_epu8(s, _mm_set1_epi8(1)), d));
}
// Each pixel's alpha in both of its 16-bit lanes.
inline __m128i AlphaPairs(__m128i s) {
  const __m128i a = _mm_srli_epi32(s, 24);
  return _mm_or_si128(a, _mm_slli_epi32(a, 16));
}

// Weights of the four pixels' lanes. kSkipClear: a source of alpha 0 leaves
// the destination as it is; kOpaqueRuns: alpha 255 may take OpaqueOver.
struct Sse2AlphaWeights {
  static constexpr bool kSkipClear = true;
  static constexpr bool kOpaqueRuns = true;
  __m128i Blend(__m128i s, __m128i d) const {
    const __m128i w = AlphaPairs(s);
    return BlendPairs(s, d, w, w);
  }
};
struct Sse2OpacityWeights {
  static constexpr bool kSkipClear = false;  // the alpha byte still moves
  static constexpr bool kOpaqueRuns = false;
  explicit Sse2OpacityWeights(int opacity) : op(_mm_set1_epi32(opacity)) {}
  __m128i Blend(__m128i s, __m128i d) const {
    const __m128i e = _mm_srli_epi32(_mm_mullo_epi16(_mm_srli_epi32(s, 24), op), 8);
    return BlendPairs(s, d, _mm_or_si128(e, _mm_slli_epi32(e, 16)), _mm_or_si128(e, _mm_set1_epi32(0x10000)));
  }
  __m128i op;
};

// Blends four pixels a step; returns how many were done.
template <class Weights>
int Sse2Rows(uint32_t* dst, const uint32_t* src, int count, const Weights& weights) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
  const __m128i ones = _mm_set1_epi32(-1);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    if (Weights::kSkipClear &&
        _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), zero)) == 0xFFFF)
      continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i r;
    if (Weights::kOpaqueRuns && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(s, colour), ones)) == 0xFFFF)
      r = OpaqueOver(s, d);
    else
      r = weights.Blend(s, d);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), r);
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

AVX2_FN inline __m256i BlendPairsx(__m256i s, __m256i d, __m256i wBlueRed, __m256i wGreenAlpha) {
  const __m256i low = _mm256_set1_epi32(0x00FF00FF);
  const __m256i high = _mm256_set1_epi32(static_cast<int>(0xFF00FF00u));
  const __m256i br =
      _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_and_si256(s, low), _mm256_and_si256(d, low)), wBlueRed);
  const __m256i ga =
      _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_srli_epi16(s, 8), _mm256_srli_epi16(d, 8)), wGreenAlpha);
  // The green and alpha products' high bytes are taken in place by one byte
  // blend, which runs faster here than a mask and an or.
  return _mm256_add_epi8(d, _mm256_blendv_epi8(_mm256_srli_epi16(br, 8), ga, high));
}
// The same where every byte of a pixel takes one weight w, given as w << 8
// in both lanes. Green and alpha as above. Blue and red from the high half
// of (s - d) * (w << 8), the lanes subtracted whole and read unsigned: that
// half is floor(x * w / 256) for the lane's true difference x, plus 256 * w
// where the difference went below 0; its low byte is the wanted one plus
// the low byte of the green or alpha product of the same lane, which a
// 16-bit subtraction of that product takes away. No mask of either pixel.
AVX2_FN inline __m256i BlendPairsOneWeightx(__m256i s, __m256i d, __m256i wHigh) {
  const __m256i high = _mm256_set1_epi32(static_cast<int>(0xFF00FF00u));
  const __m256i ga = _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_srli_epi16(s, 8), _mm256_srli_epi16(d, 8)),
                                        _mm256_srli_epi16(wHigh, 8));
  const __m256i br = _mm256_sub_epi16(_mm256_mulhi_epu16(_mm256_sub_epi16(s, d), wHigh), ga);
  return _mm256_add_epi8(d, _mm256_blendv_epi8(br, ga, high));
}
AVX2_FN inline __m256i OpaqueOverx(__m256i s, __m256i d) {
  return _mm256_min_epu8(s, _mm256_max_epu8(_mm256_subs_epu8(s, _mm256_set1_epi8(1)), d));
}
// Each pixel's alpha byte into both 16-bit lanes of the pixel, zero above it.
AVX2_FN inline __m256i AlphaInBothLanesx(__m256i s) {
  const __m256i spread = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1, 7,
                                          -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
  return _mm256_shuffle_epi8(s, spread);
}
// The same as the high byte of both lanes, zero below it: a << 8.
AVX2_FN inline __m256i AlphaHighInBothLanesx(__m256i s) {
  const __m256i spread = _mm256_setr_epi8(-1, 3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1,
                                          7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15);
  return _mm256_shuffle_epi8(s, spread);
}
// An opacity blend of a clear source: the colour stays, and the alpha byte,
// weighted by 1, goes down by one unless it is 0.
AVX2_FN inline __m256i ClearUnderOpacityx(__m256i d) {
  return _mm256_subs_epu8(d, _mm256_set1_epi32(0x01000000));
}

// kClearLowersAlpha: a row's step of clear source pixels takes
// ClearUnderOpacityx, without a multiplication; the balloon that opens is
// clear around what has grown. (A stack's tiles keep one choice for the
// tile: a branch for each group there costs more than it saves.)
struct Avx2AlphaWeights {
  static constexpr bool kSkipClear = true;
  static constexpr bool kOpaqueRuns = true;
  static constexpr bool kClearLowersAlpha = false;
  AVX2_FN __m256i Blend(__m256i s, __m256i d) const { return BlendPairsOneWeightx(s, d, AlphaHighInBothLanesx(s)); }
};
struct Avx2OpacityWeights {
  static constexpr bool kSkipClear = false;
  static constexpr bool kOpaqueRuns = false;
  static constexpr bool kClearLowersAlpha = true;
  int opacity;
  AVX2_FN __m256i Blend(__m256i s, __m256i d) const {
    // (a * opacity) >> 8 in both lanes of a pixel is the high half of
    // a * (opacity << 8); the alpha lane then takes the weight 1.
    const __m256i e = _mm256_mulhi_epu16(AlphaInBothLanesx(s), _mm256_set1_epi16(int16_t(opacity << 8)));
    return BlendPairsx(s, d, e, _mm256_blend_epi16(e, _mm256_set1_epi32(0x10000), 0xAA));
  }
};

// The first n of eight 32-bit lanes, n 0..8.
AVX2_FN inline __m256i LeadingLanes(int n) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// One row, eight pixels a step. The last 1..7 of a row of eight or more come
// from one more step over the row's last eight, worked out from the
// destination as it was before the row (each pixel's result depends on its
// own two pixels only, so the pixels it shares with the step before come out
// the same) and stored after it; that needs a source that the row's stores
// don't reach. Shorter rows, or rows whose source the stores may reach, take
// masked loads and stores, slow on some processors. Either way the row never
// leaves the 256-bit instructions (mixing them with the legacy SSE encoding
// stalls at every switch).
template <class Weights>
AVX2_FN inline __m256i Avx2BlendStep(__m256i s, __m256i d, const Weights& weights) {
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  if (Weights::kSkipClear && _mm256_testz_si256(s, alpha)) return d;
  return Weights::kOpaqueRuns && _mm256_testc_si256(s, alpha) ? OpaqueOverx(s, d) : weights.Blend(s, d);
}

template <class Weights>
AVX2_FN inline void Avx2BlendRow(uint32_t* dst, const uint32_t* src, int count, const Weights& weights,
                                 bool apart) {
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const int whole = count & ~7;
  const bool lastStep = apart && whole != count && count >= 8;
  __m256i last = _mm256_setzero_si256();
  if (lastStep)
    last = Avx2BlendStep(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + count - 8)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + count - 8)), weights);
  for (int i = 0; i < whole; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    if (Weights::kSkipClear && _mm256_testz_si256(s, alpha)) continue;
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const __m256i r = Weights::kClearLowersAlpha && _mm256_testz_si256(s, alpha) ? ClearUnderOpacityx(d)
                      : Weights::kOpaqueRuns && _mm256_testc_si256(s, alpha) ? OpaqueOverx(s, d)
                                                                              : weights.Blend(s, d);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), r);
  }
  if (whole == count) return;
  if (lastStep) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + count - 8), last);
    return;
  }
  const __m256i lanes = LeadingLanes(count - whole);
  // Lanes masked off load as 0 and are never stored.
  const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + whole), lanes);
  if (Weights::kSkipClear && _mm256_testz_si256(s, alpha)) return;
  const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + whole), lanes);
  _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + whole), lanes, weights.Blend(s, d));
}

AVX2_FN inline __m256i Avx2NonTransparentStep(__m256i s, __m256i d) {
  const __m256i clear =
      _mm256_cmpeq_epi32(_mm256_and_si256(s, _mm256_set1_epi32(static_cast<int>(0xFF000000u))), _mm256_setzero_si256());
  return _mm256_blendv_epi8(s, d, clear);
}

AVX2_FN inline void Avx2NonTransparentRow(uint32_t* dst, const uint32_t* src, int count, bool apart) {
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i zero = _mm256_setzero_si256();
  const int whole = count & ~7;
  const bool lastStep = apart && whole != count && count >= 8;
  __m256i last = _mm256_setzero_si256();
  if (lastStep)
    last = Avx2NonTransparentStep(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + count - 8)),
                                  _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + count - 8)));
  for (int i = 0; i < whole; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), Avx2NonTransparentStep(s, d));
  }
  if (whole == count) return;
  if (lastStep) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + count - 8), last);
    return;
  }
  const __m256i lanes = LeadingLanes(count - whole);
  const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + whole), lanes);
  const __m256i shown = _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_and_si256(s, alphaMask), zero), lanes);
  _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + whole), shown, s);
}

// Whether no store into the destination rectangle reaches the source's pixels.
inline bool Apart(const uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch, int width,
                  int height) {
  const auto begin = [](const uint32_t* p, ptrdiff_t pitch, int h) {
    return reinterpret_cast<uintptr_t>(pitch < 0 ? p + pitch * (h - 1) : p);
  };
  const auto end = [](const uint32_t* p, ptrdiff_t pitch, int w, int h) {
    return reinterpret_cast<uintptr_t>(pitch < 0 ? p + w : p + pitch * (h - 1) + w);
  };
  return end(dst, dstPitch, width, height) <= begin(src, srcPitch, height) ||
         end(src, srcPitch, width, height) <= begin(dst, dstPitch, height);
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
  const bool apart = Apart(dst, dstPitch, src, srcPitch, width, height);
  if (prefetch)
    for (int y = 0; y < kPrefetchRows; ++y) PrefetchRow(src + y * srcPitch, width);
  for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
    if (prefetch && y + kPrefetchRows < height) PrefetchRow(src + kPrefetchRows * srcPitch, width);
    Avx2BlendRow(dst, src, width, Avx2AlphaWeights{}, apart);
  }
  _mm256_zeroupper();
}

AVX2_FN void Avx2CopyRect(uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch, int width,
                          int height) {
  for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
    int i = 0;
    for (; i + 32 <= width; i += 32) {
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 8));
      const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 16));
      const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 24));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), a);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8), b);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 16), c);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 24), e);
    }
    for (; i + 8 <= width; i += 8)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
    if (i < width && width >= 8) {
      // The row's last eight again: the pixels shared come out the same.
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + width - 8),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + width - 8)));
    } else if (i < width) {
      const __m256i lanes = LeadingLanes(width - i);
      _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), lanes,
                             _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), lanes));
    }
  }
  _mm256_zeroupper();
}

AVX2_FN void Avx2OpacityRect(uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch, int width,
                             int height, int opacity) {
  const Avx2OpacityWeights weights{opacity};
  const bool apart = Apart(dst, dstPitch, src, srcPitch, width, height);
  for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) Avx2BlendRow(dst, src, width, weights, apart);
  _mm256_zeroupper();
}

AVX2_FN void Avx2NonTransparentRect(uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch,
                                    int width, int height) {
  const bool apart = Apart(dst, dstPitch, src, srcPitch, width, height);
  for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) Avx2NonTransparentRow(dst, src, width, apart);
  _mm256_zeroupper();
}
AVX2_FN bool Avx2AllShown(const uint32_t* src, int count) {
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i zero = _mm256_setzero_si256();
  __m256i clear = zero;
  int i = 0;
  for (; i + 8 <= count; i += 8)
    clear = _mm256_or_si256(
        clear, _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), alpha),
                                  zero));
  // The last 1..7 by the row's last eight again, when it has eight.
  if (i < count && count >= 8)
    clear = _mm256_or_si256(
        clear, _mm256_cmpeq_epi32(
                   _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + count - 8)), alpha), zero));
  const bool shown = _mm256_testz_si256(clear, clear) && (count >= 8 || ScalarAllShown(src + i, count - i));
  _mm256_zeroupper();
  return shown;
}

// One alpha-blended layer over groups of eight pixels, s its first pixel.
// One choice for the whole tile: a row's clear, opaque and soft parts come
// in runs, and a choice per group costs more where it is guessed wrong than
// the blend it saves.
template <int kGroups>
AVX2_FN inline void Avx2AlphaTile(__m256i* v, const uint32_t* s) {
  __m256i t[kGroups];
  __m256i any = _mm256_setzero_si256(), all = _mm256_set1_epi32(-1);
  _Pragma("GCC unroll 8") for (int g = 0; g < kGroups; ++g) {
    t[g] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 8 * g));
    any = _mm256_or_si256(any, t[g]);
    all = _mm256_and_si256(all, t[g]);
  }
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  if (_mm256_testz_si256(any, alpha)) return;
  if (_mm256_testc_si256(all, alpha)) {
    _Pragma("GCC unroll 8") for (int g = 0; g < kGroups; ++g) v[g] = OpaqueOverx(t[g], v[g]);
  } else {
    _Pragma("GCC unroll 8") for (int g = 0; g < kGroups; ++g) v[g] = Avx2AlphaWeights{}.Blend(t[g], v[g]);
  }
}

// Groups of eight pixels from column i held in registers through the n
// layers of stack, whose rows are rows[0..n-1], one layer's operation
// chosen once for all of them, then stored at out; under: the row the
// lowest of them start from. kAlphaOnly: every one of those layers blends
// by its alpha (the common stack, which then asks no layer how it draws).
// kDepth: n known when compiled (0: not), so that the layers' rows stay in
// registers and no loop goes over them.
template <int kGroups, bool kAlphaOnly, int kDepth>
AVX2_FN __attribute__((always_inline)) inline void Avx2StackTile(uint32_t* out, const uint32_t* under,
                                                                 const StackLayer* stack, const uint32_t* const* rows,
                                                                 int n, int i) {
  __m256i v[kGroups];
  _Pragma("GCC unroll 8") for (int g = 0; g < kGroups; ++g)
    v[g] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i + 8 * g));
  const int depth = kDepth ? kDepth : n;
  _Pragma("GCC unroll 8") for (int j = 0; j < depth; ++j) {
    const uint32_t* s = rows[j] + i;
    if (kAlphaOnly) {
      Avx2AlphaTile<kGroups>(v, s);
      continue;
    }
    const auto source = [s](int g) AVX2_FN { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 8 * g)); };
    switch (stack[j].operation) {
      case StackOperation::Copy:
        _Pragma("GCC unroll 8") for (int g = 0; g < kGroups; ++g) v[g] = source(g);
        break;
      case StackOperation::AlphaBlend:
        Avx2AlphaTile<kGroups>(v, s);
        break;
      case StackOperation::OpacityBlend: {
        const Avx2OpacityWeights weights{stack[j].opacity};
        _Pragma("GCC unroll 8") for (int g = 0; g < kGroups; ++g) v[g] = Avx2BlendStep(source(g), v[g], weights);
        break;
      }
      case StackOperation::NonTransparent:
        _Pragma("GCC unroll 8") for (int g = 0; g < kGroups; ++g) v[g] = Avx2NonTransparentStep(source(g), v[g]);
        break;
    }
  }
  _Pragma("GCC unroll 8") for (int g = 0; g < kGroups; ++g)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * g), v[g]);
}

// Row y of a run of 1..7 pixels at dst, through every layer from first on,
// under masks: lanes masked off load as 0, which every blend leaves to the
// lanes beside them, and are never stored. One masked step for the whole
// stack instead of one for each layer, or a pixel at a time.
AVX2_FN inline void Avx2StackNarrow(uint32_t* dst, const uint32_t* under, const StackLayer* stack, int first, int count,
                                    int y, int width) {
  const __m256i lanes = LeadingLanes(width);
  __m256i v = _mm256_maskload_epi32(reinterpret_cast<const int*>(under), lanes);
  for (int j = first; j < count; ++j) {
    const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(StackRow(stack[j], y)), lanes);
    switch (stack[j].operation) {
      case StackOperation::Copy:
        v = s;
        break;
      case StackOperation::AlphaBlend:
        v = Avx2BlendStep(s, v, Avx2AlphaWeights{});
        break;
      case StackOperation::OpacityBlend:
        v = Avx2BlendStep(s, v, Avx2OpacityWeights{stack[j].opacity});
        break;
      case StackOperation::NonTransparent:
        v = Avx2NonTransparentStep(s, v);
        break;
    }
  }
  _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), lanes, v);
}

// Four groups a tile: with the constants of the blends they fill the
// registers, so nothing is kept on the stack between layers.
constexpr int kTileGroups = 4;

// A row of a run, whose first pixel is dst, a tile of pixels a step through
// the n layers of stack, whose rows are rows[0..n-1]. The last 1..7 of a run
// of eight or more as the row kernels take them (each pixel depends on its
// own pixels only).
template <bool kAlphaOnly, int kDepth = 0>
AVX2_FN __attribute__((always_inline)) inline void Avx2StackTiles(uint32_t* dst, const uint32_t* under,
                                                                  const StackLayer* stack, const uint32_t* const* rows,
                                                                  int n, int width) {
  const int whole = width & ~7;
  alignas(32) uint32_t last[8] = {};
  if (whole != width) Avx2StackTile<1, kAlphaOnly, kDepth>(last, under, stack, rows, n, width - 8);
  int i = 0;
  for (; i + 8 * kTileGroups <= whole; i += 8 * kTileGroups)
    Avx2StackTile<kTileGroups, kAlphaOnly, kDepth>(dst + i, under, stack, rows, n, i);
  for (; i < whole; i += 8) Avx2StackTile<1, kAlphaOnly, kDepth>(dst + i, under, stack, rows, n, i);
  if (whole != width)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + width - 8),
                        _mm256_load_si256(reinterpret_cast<const __m256i*>(last)));
}

// A run as its rows are drawn: what shows of its stack, the row its lowest
// shown layer starts from, and whether every layer above that blends by its
// alpha. Worked out once for all the rows of a rectangle.
struct PreparedRun {
  int left, width;
  const StackLayer* stack;
  int first, count;
  bool copied, alphaOnly;
};

inline PreparedRun Prepare(const StackLayer* layers, const StackRun& whole) {
  const StackRun run = Shown(layers, whole);
  PreparedRun p{run.left, run.width, layers + run.first, 0, run.count, false, true};
  p.copied = p.stack[0].operation == StackOperation::Copy;
  p.first = p.copied ? 1 : 0;
  for (int j = p.first; j < p.count; ++j) p.alphaOnly &= p.stack[j].operation == StackOperation::AlphaBlend;
  return p;
}

// Layers whose rows a run's row looks up before its tiles. A tile that
// looked each one up as it went would read the layer back after every
// store (the stores might reach it) and multiply its pitch again.
constexpr int kRowsHeld = 8;

// Row y of n layers of stack (1..kRowsHeld, or none over a copy) over a
// run's row at dst. Alpha blends of up to three layers, the stacks of a
// story frame over its background, take a form for their depth.
AVX2_FN __attribute__((always_inline)) inline void Avx2StackShare(uint32_t* dst, const uint32_t* under,
                                                                  const StackLayer* stack, int n, int y, int width,
                                                                  bool alphaOnly) {
  const uint32_t* rows[kRowsHeld] = {};
  for (int j = 0; j < n; ++j) rows[j] = StackRow(stack[j], y);
  if (!alphaOnly) return Avx2StackTiles<false>(dst, under, stack, rows, n, width);
  switch (n) {
    case 1:
      return Avx2StackTiles<true, 1>(dst, under, stack, rows, n, width);
    case 2:
      return Avx2StackTiles<true, 2>(dst, under, stack, rows, n, width);
    case 3:
      return Avx2StackTiles<true, 3>(dst, under, stack, rows, n, width);
    default:
      return Avx2StackTiles<true>(dst, under, stack, rows, n, width);
  }
}

// A stack deeper than kRowsHeld goes through its layers that many at a
// time, each share after the first starting from what the one before stored.
AVX2_FN __attribute__((noinline)) void Avx2DeepStackRow(uint32_t* dst, const uint32_t* under, const PreparedRun& run,
                                                        int y) {
  for (int first = run.first; first < run.count; first += kRowsHeld, under = dst)
    Avx2StackShare(dst, under, run.stack + first, std::min(kRowsHeld, run.count - first), y, run.width,
                   run.alphaOnly);
}

AVX2_FN inline void Avx2StackRow(uint32_t* dst, const PreparedRun& run, int y) {
  const uint32_t* under = run.copied ? StackRow(run.stack[0], y) : dst;
  if (run.width < 8) return Avx2StackNarrow(dst, under, run.stack, run.first, run.count, y, run.width);
  if (run.count - run.first > kRowsHeld) return Avx2DeepStackRow(dst, under, run, y);
  Avx2StackShare(dst, under, run.stack + run.first, run.count - run.first, y, run.width, run.alphaOnly);
}

// Runs prepared at a time; a rectangle of more goes over its rows once for
// each group of them.
constexpr int kPreparedRuns = 32;

AVX2_FN void Avx2StackRect(uint32_t* dst, ptrdiff_t dstPitch, const StackLayer* layers, const StackRun* runs,
                           int runCount, int height) {
  PreparedRun prepared[kPreparedRuns];
  for (int base = 0; base < runCount; base += kPreparedRuns) {
    int n = 0;
    for (int r = base; r < runCount && r < base + kPreparedRuns; ++r)
      if (runs[r].width > 0 && runs[r].count > 0) prepared[n++] = Prepare(layers, runs[r]);
    uint32_t* row = dst;
    for (int y = 0; y < height; ++y, row += dstPitch)
      for (int r = 0; r < n; ++r) Avx2StackRow(row + prepared[r].left, prepared[r], y);
  }
  _mm256_zeroupper();
}

// The same kernels sixteen pixels a step. A row's last 1..15 pixels are
// worked under a mask, which neither reads nor writes past the row; a row
// whose stores reach its source takes the AVX2 form instead, so that such
// rows come out as they always have.
#define AVX512_FN __attribute__((target("avx512f,avx512bw,avx512vl,avx2")))
// GCC 12's 512-bit shift and broadcast forms start from an undefined value,
// which its flow check reports as read uninitialised.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Here the destination goes in before the shift: (d * 256 + (s - d) * w) >> 8,
// whose true value lies in 0..65280, exact modulo 2^16.
AVX512_FN inline __m512i BlendPairs512(__m512i s, __m512i d, __m512i wBlueRed, __m512i wGreenAlpha) {
  const __m512i low = _mm512_set1_epi32(0x00FF00FF);
  const __m512i high = _mm512_set1_epi32(static_cast<int>(0xFF00FF00u));
  const __m512i br = _mm512_add_epi16(
      _mm512_mullo_epi16(_mm512_sub_epi16(_mm512_and_si512(s, low), _mm512_and_si512(d, low)), wBlueRed),
      _mm512_slli_epi16(d, 8));
  const __m512i ga = _mm512_add_epi16(
      _mm512_mullo_epi16(_mm512_sub_epi16(_mm512_srli_epi16(s, 8), _mm512_srli_epi16(d, 8)), wGreenAlpha),
      _mm512_and_si512(d, high));
  // (br >> 8) | (ga & high) in one step.
  return _mm512_ternarylogic_epi32(_mm512_srli_epi16(br, 8), ga, high, 0xF8);
}
// s - (s > d) in every byte.
AVX512_FN inline __m512i OpaqueOver512(__m512i s, __m512i d) {
  return _mm512_mask_sub_epi8(s, _mm512_cmpgt_epu8_mask(s, d), s, _mm512_set1_epi8(1));
}

struct Avx512AlphaWeights {
  static constexpr bool kSkipClear = true;
  static constexpr bool kOpaqueRuns = true;
  AVX512_FN __m512i Blend(__m512i s, __m512i d) const {
    const __m512i spread = _mm512_broadcast_i32x4(_mm_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1));
    const __m512i w = _mm512_shuffle_epi8(s, spread);
    return BlendPairs512(s, d, w, w);
  }
};
struct Avx512OpacityWeights {
  static constexpr bool kSkipClear = false;
  static constexpr bool kOpaqueRuns = false;
  int opacity;
  AVX512_FN __m512i Blend(__m512i s, __m512i d) const {
    const __m512i e =
        _mm512_srli_epi32(_mm512_mullo_epi16(_mm512_srli_epi32(s, 24), _mm512_set1_epi32(opacity)), 8);
    return BlendPairs512(s, d, _mm512_or_si512(e, _mm512_slli_epi32(e, 16)),
                         _mm512_or_si512(e, _mm512_set1_epi32(0x10000)));
  }
};

template <class Weights>
AVX512_FN inline void Avx512BlendRow(uint32_t* dst, const uint32_t* src, int count, const Weights& weights) {
  const __m512i alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m512i s = _mm512_loadu_si512(src + i);
    if (Weights::kSkipClear && _mm512_test_epi32_mask(s, alpha) == 0) continue;
    const __m512i d = _mm512_loadu_si512(dst + i);
    const __m512i r = Weights::kOpaqueRuns && _mm512_cmpge_epu32_mask(s, alpha) == 0xFFFF ? OpaqueOver512(s, d)
                                                                                          : weights.Blend(s, d);
    _mm512_storeu_si512(dst + i, r);
  }
  if (i == count) return;
  const __mmask16 lanes = static_cast<__mmask16>((1u << (count - i)) - 1);
  // Lanes masked off load as 0, which blends to the destination, and are never stored.
  const __m512i s = _mm512_maskz_loadu_epi32(lanes, src + i);
  if (Weights::kSkipClear && _mm512_test_epi32_mask(s, alpha) == 0) return;
  const __m512i d = _mm512_maskz_loadu_epi32(lanes, dst + i);
  _mm512_mask_storeu_epi32(dst + i, lanes, weights.Blend(s, d));
}

AVX512_FN void Avx512AlphaRect(uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch, int width,
                               int height) {
  if (!Apart(dst, dstPitch, src, srcPitch, width, height))
    return Avx2AlphaRect(dst, dstPitch, src, srcPitch, width, height);
  const bool prefetch = width <= kPrefetchWidest && height > kPrefetchRows;
  if (prefetch)
    for (int y = 0; y < kPrefetchRows; ++y) PrefetchRow(src + y * srcPitch, width);
  for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
    if (prefetch && y + kPrefetchRows < height) PrefetchRow(src + kPrefetchRows * srcPitch, width);
    Avx512BlendRow(dst, src, width, Avx512AlphaWeights{});
  }
  _mm256_zeroupper();
}

AVX512_FN void Avx512OpacityRect(uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch,
                                 int width, int height, int opacity) {
  if (!Apart(dst, dstPitch, src, srcPitch, width, height))
    return Avx2OpacityRect(dst, dstPitch, src, srcPitch, width, height, opacity);
  const Avx512OpacityWeights weights{opacity};
  for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) Avx512BlendRow(dst, src, width, weights);
  _mm256_zeroupper();
}

AVX512_FN void Avx512NonTransparentRect(uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch,
                                        int width, int height) {
  if (!Apart(dst, dstPitch, src, srcPitch, width, height))
    return Avx2NonTransparentRect(dst, dstPitch, src, srcPitch, width, height);
  const __m512i alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
  for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
    // Only the shown pixels are stored: the destination is never read.
    int i = 0;
    for (; i + 16 <= width; i += 16) {
      const __m512i s = _mm512_loadu_si512(src + i);
      _mm512_mask_storeu_epi32(dst + i, _mm512_test_epi32_mask(s, alpha), s);
    }
    if (i < width) {
      const __mmask16 lanes = static_cast<__mmask16>((1u << (width - i)) - 1);
      const __m512i s = _mm512_maskz_loadu_epi32(lanes, src + i);
      _mm512_mask_storeu_epi32(dst + i, _mm512_test_epi32_mask(s, alpha), s);
    }
  }
  _mm256_zeroupper();
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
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
    case Kind::Avx512:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
             __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
#else
    default:
      return false;
#endif
  }
  return false;
}

Kind Best() {
  static const Kind best = Available(Kind::Avx512) ? Kind::Avx512
                           : Available(Kind::Avx2) ? Kind::Avx2
                           : Available(Kind::Sse2) ? Kind::Sse2
                                                   : Kind::Scalar;
  return best;
}

void AlphaBlendRect(Kind kind, uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch, int width,
                    int height) {
  if (width < 1 || height < 1) return;
#ifdef QUILLMO_X86
  if (kind == Kind::Avx512) return Avx512AlphaRect(dst, dstPitch, src, srcPitch, width, height);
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
  if (kind == Kind::Avx512) return Avx512OpacityRect(dst, dstPitch, src, srcPitch, width, height, opacity);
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
  if (kind == Kind::Avx512) return Avx512NonTransparentRect(dst, dstPitch, src, srcPitch, width, height);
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

void BlendStackRect(Kind kind, uint32_t* dst, ptrdiff_t dstPitch, const StackLayer* layers, const StackRun* runs,
                    int runCount, int height) {
  if (height < 1 || runCount < 1) return;
#ifdef QUILLMO_X86
  if (HasAvx2(kind)) return Avx2StackRect(dst, dstPitch, layers, runs, runCount, height);
#endif
  for (int y = 0; y < height; ++y, dst += dstPitch)
    for (int r = 0; r < runCount; ++r)
      if (runs[r].width > 0 && runs[r].count > 0) ScalarStackRow(dst + runs[r].left, layers, Shown(layers, runs[r]), y);
}

bool AllShown(Kind kind, const uint32_t* src, int count) {
#ifdef QUILLMO_X86
  if (HasAvx2(kind)) return Avx2AllShown(src, count);
#endif
  return ScalarAllShown(src, count);
}

void CopyRect(Kind kind, uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch, int width,
              int height) {
  if (width < 1 || height < 1) return;
#ifdef QUILLMO_X86
  if (HasAvx2(kind)) return Avx2CopyRect(dst, dstPitch, src, srcPitch, width, height);
#endif
  for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch)
    std::memmove(dst, src, size_t(width) * sizeof(uint32_t));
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
