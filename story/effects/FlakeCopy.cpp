/*
 * Lays, prepares and clears small 32-bit pictures by comparing whole pixels as unsigned numbers.
 * The functions that write to a target clip through Place, turn the clipped corner into a start
 * pointer and walk the rows with pitches counted in pixels. AVX2 loops do the work where the
 * processor has them, and plain loops give the same values elsewhere. FlakeScale does the alpha
 * weighting ahead of time, which is why FlakeMax can leave out both the weighting and the test for
 * clear pixels. No state is kept between calls.
 */
#include "story/effects/FlakeCopy.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "runtime/image/BlendKernels.h"
#include "runtime/image/CImage.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define QUILLMO_FLAKES_AVX2 1
#endif
// Keeps a loop of stores a loop: gcc would make each row's a call to memset.
#if defined(__GNUC__) && !defined(__clang__)
#define FLAKES_STORES_STAY __attribute__((optimize("no-tree-loop-distribute-patterns")))
#else
#define FLAKES_STORES_STAY
#endif

namespace {

// The part of a w x h picture placed at (x, y) that lies on a W x H target.
struct Placement {
  // right and bottom are exclusive.
  int64_t left, top, right, bottom;
  bool Empty() const { return left >= right || top >= bottom; }
};
// Works in 64 bits so that x + w cannot overflow for 32-bit coordinates. A picture 10 wide at x =
// -3 gives left 0 and right 7; one wholly outside gives crossed or equal edges, which Empty
// reports.
Placement Place(int64_t W, int64_t H, int64_t x, int64_t y, int64_t w, int64_t h) {
  return Placement{std::max<int64_t>(x, 0), std::max<int64_t>(y, 0), std::min<int64_t>(x + w, W),
                   std::min<int64_t>(y + h, H)};
}

void ScalarRows(uint32_t* d, ptrdiff_t dPitch, const uint32_t* s, ptrdiff_t sPitch, int64_t count, int64_t rows,
                bool scaled, uint32_t o) {
  for (int64_t row = 0; row < rows; ++row, d += dPitch, s += sPitch)
    for (int64_t i = 0; i < count; ++i) {
      uint32_t v = s[i];
      uint32_t a = v >> 24;
      // Rounds down: alpha 200 at opacity 128 becomes 25600 >> 8 = 100, and alpha 1 becomes 0.
      if (scaled) a = (a * o) >> 8;
      // Needed because a clear pixel may still carry colour: 0x00FFFFFF would beat a target of 0.
      if (a == 0) continue;
      v = (v & 0x00FFFFFFu) | (a << 24);
      // The lower bytes decide only when the alphas are equal.
      if (v > d[i]) d[i] = v;
    }
}

#ifdef QUILLMO_FLAKES_AVX2
// Lets these functions use AVX2 in a build that does not enable it globally, so callers must check
// HasAvx2 first.
#define FLAKES_AVX2_FN __attribute__((target("avx2")))

// The scaled value where its alpha is not 0 (else 0, which never wins), then
// the unsigned maximum.
FLAKES_AVX2_FN inline __m256i MaxStep(__m256i v, __m256i under, bool scaled, __m256i weight) {
  __m256i a = _mm256_srli_epi32(v, 24);
  // A 16-bit multiply is enough: scaling happens only below opacity 255, so the product is at most
  // 255 * 254 = 64770, and the upper half of each 32-bit lane is 0 on both sides.
  if (scaled) a = _mm256_srli_epi32(_mm256_mullo_epi16(a, weight), 8);
  const __m256i shown = _mm256_cmpgt_epi32(a, _mm256_setzero_si256());
  v = _mm256_or_si256(_mm256_and_si256(v, _mm256_set1_epi32(0x00FFFFFF)), _mm256_slli_epi32(a, 24));
  // The maximum must be unsigned, since a signed one would take alphas of 128 and more as
  // negative.
  return _mm256_max_epu32(under, _mm256_and_si256(v, shown));
}

// Eight pixels a step, the last 1..7 through masked loads and stores.
FLAKES_AVX2_FN void Avx2Rows(uint32_t* d, ptrdiff_t dPitch, const uint32_t* s, ptrdiff_t sPitch, int64_t count,
                             int64_t rows, bool scaled, uint32_t o) {
  const __m256i weight = _mm256_set1_epi32(static_cast<int>(o));
  const int64_t whole = count & ~int64_t(7);
  // Sets the lanes whose index is below the rest: for count 21, whole is 16 and lanes 0 to 4 are
  // set.
  const __m256i tail = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(count - whole)),
                                          _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  for (int64_t row = 0; row < rows; ++row, d += dPitch, s += sPitch) {
    int64_t i = 0;
    for (; i < whole; i += 8) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
      const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), MaxStep(v, under, scaled, weight));
    }
    if (i == count) continue;
    // Lanes outside the mask are not read, so the load cannot run past the end of the picture.
    const __m256i v = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), tail);
    const __m256i under = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), tail);
    // A full store here would write to target pixels right of the clipped part.
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), tail, MaxStep(v, under, scaled, weight));
  }
  // Clears the upper register halves, which avoids a slowdown in SSE code that runs afterwards.
  _mm256_zeroupper();
}

// The last 1..7 of a row one by one: masked stores cost this processor
// family several times a full one.
FLAKES_AVX2_FN void Avx2MaxRows(uint32_t* d, ptrdiff_t dPitch, const uint32_t* s, ptrdiff_t sPitch, int64_t count,
                                int64_t rows) {
  const int64_t whole = count & ~int64_t(7);
  for (int64_t row = 0; row < rows; ++row, d += dPitch, s += sPitch) {
    int64_t i = 0;
    for (; i < whole; i += 8) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
      const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_max_epu32(under, v));
    }
    // A rest of 7 is done as one step of 4 and three single pixels.
    if (count - i >= 4) {
      auto* at = reinterpret_cast<__m128i*>(d + i);
      _mm_storeu_si128(at, _mm_max_epu32(_mm_loadu_si128(at), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))));
      i += 4;
    }
    for (; i < count; ++i) d[i] = std::max(d[i], s[i]);
  }
  _mm256_zeroupper();
}

FLAKES_STORES_STAY FLAKES_AVX2_FN void Avx2ClearRows(uint32_t* d, ptrdiff_t dPitch, int64_t count, int64_t rows) {
  const int64_t whole = count & ~int64_t(7);
  const __m256i zero = _mm256_setzero_si256();
  for (int64_t row = 0; row < rows; ++row, d += dPitch) {
    int64_t i = 0;
    for (; i < whole; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), zero);
    // Stores of the rest's size: a loop of them becomes a call per row.
    if (count - i >= 4) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm256_castsi256_si128(zero));
      i += 4;
    }
    // With the step of 4 above, a rest of 7 goes as 4, 2 and 1.
    if (count - i >= 2) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm256_castsi256_si128(zero));
      i += 2;
    }
    if (i < count) d[i] = 0;
  }
  _mm256_zeroupper();
}
#endif

}  // namespace

// True means that the two rectangles overlap, even if each source pixel there was clear and
// nothing changed.
bool FlakeCopy(CImage& target, const CImage& source, int32_t x, int32_t y, int opacity) {
  if (!target.IsValid() || !source.IsValid() || target.BitsPerPixel() != 32 || source.BitsPerPixel() != 32)
    return false;
  const int64_t w = source.Width();
  const Placement p = Place(target.Width(), target.Height(), x, y, w, source.Height());
  if (p.Empty()) return false;
  // From 255 up the alpha is taken as it is; weighting by 255 would turn 200 into 199.
  const bool scaled = opacity < 255;
  // A negative opacity counts as 0, which lays nothing; cast directly it would become a huge
  // weight.
  const uint32_t o = static_cast<uint32_t>(std::max(opacity, 0));
  uint32_t* d = reinterpret_cast<uint32_t*>(target.Bits()) + p.top * target.Width() + p.left;
  // Skips what was clipped off at the top and left: at x = -3 the copy starts in source column 3.
  const uint32_t* s = reinterpret_cast<const uint32_t*>(source.Bits()) + (p.top - y) * w + (p.left - x);
#ifdef QUILLMO_FLAKES_AVX2
  if (blend_kernels::HasAvx2(blend_kernels::Best())) {
    Avx2Rows(d, target.Width(), s, w, p.right - p.left, p.bottom - p.top, scaled, o);
    return true;
  }
#endif
  ScalarRows(d, target.Width(), s, w, p.right - p.left, p.bottom - p.top, scaled, o);
  return true;
}

bool FlakeMax(CImage& target, const CImage& scaled, int32_t x, int32_t y, const RECT* within) {
  if (!target.IsValid() || !scaled.IsValid() || target.BitsPerPixel() != 32 || scaled.BitsPerPixel() != 32)
    return false;
  const int64_t w = scaled.Width();
  Placement p = Place(target.Width(), target.Height(), x, y, w, scaled.Height());
  // within is in target coordinates and can only shrink the part already clipped, so it may reach
  // beyond the target.
  if (within) {
    p.left = std::max<int64_t>(p.left, within->left);
    p.top = std::max<int64_t>(p.top, within->top);
    p.right = std::min<int64_t>(p.right, within->right);
    p.bottom = std::min<int64_t>(p.bottom, within->bottom);
  }
  // Tested after the cut to within, which can empty a part that did lie on the target.
  if (p.Empty()) return false;
  uint32_t* d = reinterpret_cast<uint32_t*>(target.Bits()) + p.top * target.Width() + p.left;
  const uint32_t* s = reinterpret_cast<const uint32_t*>(scaled.Bits()) + (p.top - y) * w + (p.left - x);
  const int64_t count = p.right - p.left, rows = p.bottom - p.top;
#ifdef QUILLMO_FLAKES_AVX2
  if (blend_kernels::HasAvx2(blend_kernels::Best())) {
    Avx2MaxRows(d, target.Width(), s, w, count, rows);
    return true;
  }
#endif
  for (int64_t row = 0; row < rows; ++row, d += target.Width(), s += w)
    for (int64_t i = 0; i < count; ++i) d[i] = std::max(d[i], s[i]);
  return true;
}

bool FlakeScale(const CImage& source, int opacity, CImage& scaled) {
  if (!source.IsValid() || source.BitsPerPixel() != 32 || !scaled.Create(source.Width(), source.Height(), 32)) {
    scaled.Release();
    return false;
  }
  const bool weighted = opacity < 255;
  const uint32_t o = static_cast<uint32_t>(std::max(opacity, 0));
  const auto* s = reinterpret_cast<const uint32_t*>(source.Bits());
  auto* d = reinterpret_cast<uint32_t*>(scaled.Bits());
  const size_t n = size_t(source.Width()) * size_t(source.Height());
  for (size_t i = 0; i < n; ++i) {
    uint32_t a = s[i] >> 24;
    if (weighted) a = (a * o) >> 8;
    // The colour is dropped along with the alpha, so that the pixel cannot win in FlakeMax.
    d[i] = a == 0 ? 0 : (s[i] & 0x00FFFFFFu) | (a << 24);
  }
  return true;
}

void FlakeClear(CImage& target, const RECT& rect) {
  if (!target.IsValid() || target.BitsPerPixel() != 32) return;
  // A rect with crossed edges gives a negative size, which Empty catches below.
  const Placement p = Place(target.Width(), target.Height(), rect.left, rect.top, int64_t(rect.right) - rect.left,
                            int64_t(rect.bottom) - rect.top);
  if (p.Empty()) return;
  uint32_t* d = reinterpret_cast<uint32_t*>(target.Bits()) + p.top * target.Width() + p.left;
  const int64_t count = p.right - p.left;
#ifdef QUILLMO_FLAKES_AVX2
  // A flake's rows are a few dozen bytes: stores in place beat a call per row.
  if (blend_kernels::HasAvx2(blend_kernels::Best())) {
    Avx2ClearRows(d, target.Width(), count, p.bottom - p.top);
    return;
  }
#endif
  const size_t bytes = size_t(count) * 4;
  // Only the clipped columns are cleared, while d moves on by a full target row.
  for (int64_t row = p.top; row < p.bottom; ++row, d += target.Width()) std::memset(d, 0, bytes);
}
