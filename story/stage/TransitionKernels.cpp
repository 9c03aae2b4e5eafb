/*
 * Blends two rows of 32-bit pixels into a third, with one weight for the row or a weight per pixel
 * taken from a rule row. The two public functions pick a form by kind; each packed form handles
 * whole blocks and hands the rest of the row to the next narrower form, ending in the scalar one.
 * All forms must round alike, or a row would show a seam where one form takes over from another.
 * Within a form, pixels are loaded before their block is stored, so out may be the same row as src
 * or tgt, but not a shifted overlap.
 */
#include "story/stage/TransitionKernels.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
// The SSE2 functions below carry no target attribute, so a 32-bit build gets them only when SSE2
// is enabled for the whole file; x86-64 has it by definition.
#define QUILLMO_X86 1
#include <immintrin.h>
#endif

namespace transition_kernels {
namespace {

inline uint32_t Mix(uint32_t s, uint32_t t, int w) {
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    // Each byte is mixed on its own: from 10 to 5 at weight 128 the product is -640, which shifts
    // to -3 and gives 7. Dividing by 256 would round to -2 and give 8, unlike the packed forms.
    const int sv = static_cast<int>((s >> shift) & 0xFF), tv = static_cast<int>((t >> shift) & 0xFF);
    // The product is signed; >> on it rounds towards minus infinity.
    out |= static_cast<uint32_t>(sv + (((tv - sv) * w) >> 8)) << shift;
  }
  return out;
}

// Progress 0 gives weight 0 for every m, and 511 gives 255 for every m. Between them, brighter
// rule pixels change first: at progress 100, m 200 has weight 44 while m 100 is still at 0.
inline int RuleWeight(int m, int progress) { return std::clamp(m + progress - 256, 0, 255); }

void ScalarCross(uint32_t* out, const uint32_t* src, const uint32_t* tgt, int count, int w) {
  for (int i = 0; i < count; ++i) out[i] = Mix(src[i], tgt[i], w);
}

void ScalarRule(uint32_t* out, const uint32_t* src, const uint32_t* tgt, const uint8_t* rule, int count, int p) {
  for (int i = 0; i < count; ++i) out[i] = Mix(src[i], tgt[i], RuleWeight(rule[i], p));
}

#ifdef QUILLMO_X86
// src + floor((tgt - src) * w / 256) equals (src * (256 - w) + tgt * w) >> 8,
// whose terms fit unsigned 16-bit lanes for bytes and weights up to 256.
inline __m128i Mix16(__m128i s, __m128i t, __m128i w) {
  // Weight 256 makes iw 0 and returns t exactly. The sum can reach 255 * 256 = 65280, above the
  // signed 16-bit range, so the shift has to be the logical one.
  const __m128i iw = _mm_sub_epi16(_mm_set1_epi16(256), w);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, iw), _mm_mullo_epi16(t, w)), 8);
}

// Four pixels with the weights of lanes wl (pixels 0, 1) and wh (pixels 2, 3).
inline __m128i Mix4(__m128i s, __m128i t, __m128i wl, __m128i wh) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = Mix16(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(t, zero), wl);
  const __m128i hi = Mix16(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(t, zero), wh);
  // The words are at most 255 here, so packing never saturates. The OR replaces whatever the mix
  // made of the alpha bytes.
  return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

void Sse2Cross(uint32_t* out, const uint32_t* src, const uint32_t* tgt, int count, int w) {
  const __m128i weight = _mm_set1_epi16(static_cast<short>(w));
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tgt + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Mix4(s, t, weight, weight));
  }
  // Zero to three pixels are left: a count of 10 makes two blocks and leaves 2.
  ScalarCross(out + i, src + i, tgt + i, count - i, w);
}

void Sse2Rule(uint32_t* out, const uint32_t* src, const uint32_t* tgt, const uint8_t* rule, int count, int p) {
  const __m128i zero = _mm_setzero_si128();
  // Between -256 and 255, so adding a rule byte stays within -256 to 510 and the signed minimum
  // and maximum below clamp correctly.
  const __m128i bias = _mm_set1_epi16(static_cast<short>(p - 256));
  const __m128i top = _mm_set1_epi16(255);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    // Loads exactly eight rule bytes, so the read stays inside the row.
    const __m128i m = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rule + i));
    const __m128i w = _mm_max_epi16(_mm_min_epi16(_mm_add_epi16(_mm_unpacklo_epi8(m, zero), bias), top), zero);
    // A weight must cover the four bytes of its pixel. Doubling words here gives w0 w0 w1 w1, and
    // doubling the 32-bit pairs at the store gives w0 four times, then w1 four times.
    const __m128i w2lo = _mm_unpacklo_epi16(w, w), w2hi = _mm_unpackhi_epi16(w, w);
    for (int half = 0; half < 2; ++half) {
      const __m128i w2 = half ? w2hi : w2lo;
      const int j = i + 4 * half;
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j));
      const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tgt + j));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j),
                       Mix4(s, t, _mm_unpacklo_epi32(w2, w2), _mm_unpackhi_epi32(w2, w2)));
    }
  }
  ScalarRule(out + i, src + i, tgt + i, rule + i, count - i, p);
}

// Lets these functions use AVX2 while the rest of the file is built without it; they may run only
// after HasAvx2 has agreed.
#define AVX2_FN __attribute__((target("avx2")))

AVX2_FN inline __m256i Mix16x(__m256i s, __m256i t, __m256i w) {
  const __m256i iw = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, iw), _mm256_mullo_epi16(t, w)), 8);
}

// Eight pixels; in each 128-bit half, wl weighs its first two pixels and wh its last two.
AVX2_FN inline __m256i Mix8(__m256i s, __m256i t, __m256i wl, __m256i wh) {
  const __m256i zero = _mm256_setzero_si256();
  // Unpacking and packing both work within each 128-bit half, so the pixels come back in their
  // original order without a permute.
  const __m256i lo = Mix16x(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(t, zero), wl);
  const __m256i hi = Mix16x(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(t, zero), wh);
  return _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}

AVX2_FN void Avx2Cross(uint32_t* out, const uint32_t* src, const uint32_t* tgt, int count, int w) {
  const __m256i weight = _mm256_set1_epi16(static_cast<short>(w));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tgt + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), Mix8(s, t, weight, weight));
  }
  // Up to seven pixels are left: 15 split into 8 here, 4 in the SSE2 form and 3 in the scalar one.
  Sse2Cross(out + i, src + i, tgt + i, count - i, w);
}

AVX2_FN void Avx2Rule(uint32_t* out, const uint32_t* src, const uint32_t* tgt, const uint8_t* rule, int count,
                      int p) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i bias = _mm256_set1_epi16(static_cast<short>(p - 256));
  const __m256i top = _mm256_set1_epi16(255);
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    // Sixteen rule bytes as words, pixel order kept across both halves.
    const __m256i m = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rule + i)));
    const __m256i w = _mm256_max_epi16(_mm256_min_epi16(_mm256_add_epi16(m, bias), top), zero);
    // Words of pixels 0-3 | 8-11 and 4-7 | 12-15, each doubled.
    const __m256i w2lo = _mm256_unpacklo_epi16(w, w), w2hi = _mm256_unpackhi_epi16(w, w);
    // Pixels 0-7: low half needs 0-3 (w2lo low lane), high half 4-7 (w2hi low lane).
    const __m256i wa = _mm256_permute2x128_si256(w2lo, w2hi, 0x20);
    // Pixels 8-15: 8-11 (w2lo high lane) and 12-15 (w2hi high lane).
    const __m256i wb = _mm256_permute2x128_si256(w2lo, w2hi, 0x31);
    for (int half = 0; half < 2; ++half) {
      const __m256i w2 = half ? wb : wa;
      const int j = i + 8 * half;
      const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + j));
      const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tgt + j));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j),
                          Mix8(s, t, _mm256_unpacklo_epi32(w2, w2), _mm256_unpackhi_epi32(w2, w2)));
    }
  }
  // Up to fifteen pixels are left, and the rule pointer has to advance with the others to keep
  // each weight on its pixel.
  Sse2Rule(out + i, src + i, tgt + i, rule + i, count - i, p);
}
#endif

}  // namespace

void CrossFadeRow(Kind kind, uint32_t* out, const uint32_t* src, const uint32_t* tgt, int count, int weight) {
#ifdef QUILLMO_X86
  // A kind that matches neither test, or a build without the packed forms, falls through to the
  // scalar loop.
  if (blend_kernels::HasAvx2(kind)) return Avx2Cross(out, src, tgt, count, weight);
  if (kind == Kind::Sse2) return Sse2Cross(out, src, tgt, count, weight);
#endif
  ScalarCross(out, src, tgt, count, weight);
}

void RuleFadeRow(Kind kind, uint32_t* out, const uint32_t* src, const uint32_t* tgt, const uint8_t* rule, int count,
                 int progress) {
#ifdef QUILLMO_X86
  if (blend_kernels::HasAvx2(kind)) return Avx2Rule(out, src, tgt, rule, count, progress);
  if (kind == Kind::Sse2) return Sse2Rule(out, src, tgt, rule, count, progress);
#endif
  ScalarRule(out, src, tgt, rule, count, progress);
}

}  // namespace transition_kernels
