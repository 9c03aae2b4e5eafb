/*
 * Draws one glyph's coverage levels into 32-bit pixels, with an optional shadow, by table lookup
 * on the level. DrawWhole chooses the form: AVX-512 handles whole rows by itself, while AVX2
 * handles groups of eight columns and returns the column where the scalar loop takes over. Without
 * either, the scalar loop draws everything. The forms must stay equal to the bit, so a change to
 * the arithmetic or the drawing order in one belongs in all of them.
 */
#include "runtime/text/GlyphKernels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace glyph_kernels {

// The weight must lie in 0..255, or 255 - w wraps. A byte of 100 mixed with 255 at weight 128
// gives (100 * 127 + 255 * 128) >> 8 = 177.
uint32_t Shade(uint32_t d, uint32_t colour, uint32_t w) {
  const auto mix = [&](int shift) {
    // The sum is at most 255 * 255, so the shifted result fits its byte and cannot spill into the
    // next one.
    return ((((d >> shift) & 0xFF) * (255 - w) + ((colour >> shift) & 0xFF) * w) >> 8) << shift;
  };
  return 0xFF000000u | mix(16) | mix(8) | mix(0);
}

namespace {

// Keeps the level a valid index into the five-entry tables of Look.
inline uint32_t LevelOf(uint8_t level) { return level > 4 ? 4 : level; }

// Columns [first, width) of every row, pixel by pixel.
void ScalarColumns(const Look& look, uint32_t* at, ptrdiff_t stride, int first, int width, int height,
                   const uint8_t* levels) {
  for (int row = 0; row < height; ++row) {
    // Rows of levels follow each other at exactly width bytes; no padding is skipped.
    const uint8_t* line = levels + static_cast<size_t>(row) * width;
    uint32_t* out = at + row * stride;
    for (int col = first; col < width; ++col) {
      const uint32_t level = LevelOf(line[col]);
      if (level == 0) continue;
      // The shadow first, so that the glyph lies over its own shadow.
      if (look.casts[level]) out[2 * stride + col + 2] = look.shadow[level];
      // Shade reads the picture after the shadows of earlier rows have landed, so a partly covered
      // pixel mixes with the shadow beneath it.
      out[col] = level == 4 || look.replace ? look.glyph[level] : Shade(out[col], look.colour, look.weight[level]);
    }
  }
}

#if defined(__x86_64__)
// Eight pixels a step up to each row's last 1..7, which the scalar form
// draws after every row's steps: a shadow only ever falls two rows further
// on, so each row still meets its shadows before its own pixels, and the
// last columns meet theirs before them.
__attribute__((target("avx2"))) int Avx2Steps(const Look& look, uint32_t* at, ptrdiff_t stride, int width, int height,
                                              const uint8_t* levels) {
  // A width of 21 gives 16 here and leaves columns 16 to 20 to the scalar loop; a width below 8
  // leaves it all of them.
  const int whole = width & ~7;
  if (whole == 0) return 0;
  // Padded to eight entries for the lane lookup. Entry 0 stays zero, so a lane at level 0 finds an
  // empty cast mask.
  alignas(32) uint32_t glyphs[8] = {}, shadows[8] = {}, weights[8] = {}, casts[8] = {};
  bool anyCast = false;
  for (int l = 1; l < 5; ++l) {
    glyphs[l] = look.glyph[l];
    shadows[l] = look.shadow[l];
    weights[l] = look.weight[l];
    // All ones or all zeros, because the value serves as a blend mask.
    casts[l] = look.casts[l] ? ~0u : 0u;
    anyCast |= look.casts[l];
  }
  const __m256i glyph = _mm256_load_si256(reinterpret_cast<const __m256i*>(glyphs));
  const __m256i shadow = _mm256_load_si256(reinterpret_cast<const __m256i*>(shadows));
  const __m256i weight = _mm256_load_si256(reinterpret_cast<const __m256i*>(weights));
  const __m256i cast = _mm256_load_si256(reinterpret_cast<const __m256i*>(casts));
  const __m256i four = _mm256_set1_epi32(4), zero = _mm256_setzero_si256();
  // Blue and red each get a 16-bit lane of their own, with eight spare bits for the product.
  const __m256i low = _mm256_set1_epi32(0x00FF00FF), opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i byte = _mm256_set1_epi32(0xFF);
  const __m256i colourBlueRed = _mm256_and_si256(_mm256_set1_epi32(static_cast<int>(look.colour)), low);
  const __m256i colourGreen = _mm256_and_si256(_mm256_set1_epi32(static_cast<int>(look.colour >> 8)), byte);
  for (int row = 0; row < height; ++row) {
    const uint8_t* line = levels + static_cast<size_t>(row) * width;
    uint32_t* out = at + row * stride;
    for (int col = 0; col < whole; col += 8) {
      // Loads exactly eight levels, widens them to 32 bits and clamps them as LevelOf does.
      const __m256i level =
          _mm256_min_epu32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + col))), four);
      const __m256i drawn = _mm256_cmpgt_epi32(level, zero);
      if (_mm256_testz_si256(drawn, drawn)) continue;
      if (anyCast) {
        const __m256i casting = _mm256_permutevar8x32_epi32(cast, level);
        if (!_mm256_testz_si256(casting, casting)) {
          // Lanes that cast nothing are written back unchanged. The store reaches at most column
          // whole + 1, within the two columns the caller provides past the glyph.
          uint32_t* under = out + 2 * stride + col + 2;
          const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under));
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(under),
                              _mm256_blendv_epi8(d, _mm256_permutevar8x32_epi32(shadow, level), casting));
        }
      }
      const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + col));
      __m256i r = _mm256_permutevar8x32_epi32(glyph, level);
      if (!look.replace) {
        const __m256i w = _mm256_permutevar8x32_epi32(weight, level);
        // The weight goes into both 16-bit halves: 128 becomes 0x00800080, and rest then holds 127
        // in each.
        const __m256i pair = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
        const __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(255), pair);
        // Every product and sum stays below 65536: exact in 16-bit lanes.
        const __m256i blueRed = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, low), rest), _mm256_mullo_epi16(colourBlueRed, pair)),
            8);
        // Green sits alone in the low half. The high half of both colour operands is zero, so the
        // upper copy of the weight adds nothing.
        const __m256i green = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(d, 8), byte), rest),
                             _mm256_mullo_epi16(colourGreen, pair)),
            8);
        const __m256i shaded =
            _mm256_or_si256(_mm256_or_si256(blueRed, opaque), _mm256_slli_epi32(_mm256_and_si256(green, byte), 8));
        // Level 4 takes the glyph value unshaded, as in the scalar form.
        r = _mm256_blendv_epi8(shaded, r, _mm256_cmpeq_epi32(level, four));
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + col), _mm256_blendv_epi8(d, r, drawn));
    }
  }
  // Clears the upper register halves, which avoids slow transitions in SSE code that runs next.
  _mm256_zeroupper();
  return whole;
}

// GCC 12's 512-bit shift and broadcast forms start from an undefined value,
// which its flow check reports as read uninitialised.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Sixteen pixels a step, every column: a row's last 1..15 pixels (most
// glyphs are narrower than a step) under a mask that reads and writes
// nothing past them.
__attribute__((target("avx512f,avx512bw,avx512vl,avx2"))) void Avx512Rows(const Look& look, uint32_t* at,
                                                                          ptrdiff_t stride, int width, int height,
                                                                          const uint8_t* levels) {
  // The lookup indexes sixteen lanes, but clamped levels only reach the first five.
  alignas(64) uint32_t glyphs[16] = {}, shadows[16] = {}, weights[16] = {};
  uint32_t castLevels = 0;  // one bit a level
  for (int l = 1; l < 5; ++l) {
    glyphs[l] = look.glyph[l];
    shadows[l] = look.shadow[l];
    weights[l] = look.weight[l];
    // Casting at levels 3 and 4 gives 0x18. Shifting that right by a pixel's level brings its own
    // bit to the bottom, and bit 0 is never set, so level 0 casts nothing.
    castLevels |= look.casts[l] ? 1u << l : 0u;
  }
  const __m512i glyph = _mm512_load_si512(glyphs), shadow = _mm512_load_si512(shadows);
  const __m512i weight = _mm512_load_si512(weights);
  const __m512i castBits = _mm512_set1_epi32(static_cast<int>(castLevels)), one = _mm512_set1_epi32(1);
  const __m512i four = _mm512_set1_epi32(4);
  const __m512i low = _mm512_set1_epi32(0x00FF00FF), opaque = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
  const __m512i byte = _mm512_set1_epi32(0xFF);
  const __m512i colourBlueRed = _mm512_and_si512(_mm512_set1_epi32(static_cast<int>(look.colour)), low);
  const __m512i colourGreen = _mm512_and_si512(_mm512_set1_epi32(static_cast<int>(look.colour >> 8)), byte);
  for (int row = 0; row < height; ++row) {
    const uint8_t* line = levels + static_cast<size_t>(row) * width;
    uint32_t* out = at + row * stride;
    for (int col = 0; col < width; col += 16) {
      // With a width of 21, the second step has five pixels left and the mask 0x1F.
      const __mmask16 lanes = width - col >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (width - col)) - 1);
      // Lanes outside the mask load as zero, so they count as undrawn. This confines every later
      // masked read and write to the glyph's own pixels and their shadows.
      const __m512i level = _mm512_min_epu32(_mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(lanes, line + col)), four);
      const __mmask16 drawn = _mm512_test_epi32_mask(level, level);
      if (drawn == 0) continue;
      if (castLevels != 0) {
        const __mmask16 casting = _mm512_test_epi32_mask(_mm512_srlv_epi32(castBits, level), one) & drawn;
        // Stores just the casting lanes, so the picture need not be read first as in the AVX2
        // form.
        _mm512_mask_storeu_epi32(out + 2 * stride + col + 2, casting, _mm512_permutexvar_epi32(level, shadow));
      }
      __m512i r = _mm512_permutexvar_epi32(level, glyph);
      if (!look.replace) {
        // Loaded here, after earlier rows have cast their shadows on this one.
        const __m512i d = _mm512_maskz_loadu_epi32(drawn, out + col);
        const __m512i w = _mm512_permutexvar_epi32(level, weight);
        const __m512i pair = _mm512_or_si512(w, _mm512_slli_epi32(w, 16));
        const __m512i rest = _mm512_sub_epi16(_mm512_set1_epi16(255), pair);
        // The same 16-bit arithmetic as in Avx2Steps, and the same bounds hold.
        const __m512i blueRed = _mm512_srli_epi16(
            _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(d, low), rest), _mm512_mullo_epi16(colourBlueRed, pair)),
            8);
        const __m512i green = _mm512_srli_epi32(
            _mm512_add_epi32(_mm512_mullo_epi16(_mm512_and_si512(_mm512_srli_epi32(d, 8), byte), rest),
                             _mm512_mullo_epi16(colourGreen, pair)),
            8);
        // blueRed | opaque | green << 8 in one step.
        const __m512i shaded =
            _mm512_ternarylogic_epi32(blueRed, opaque, _mm512_slli_epi32(_mm512_and_si512(green, byte), 8), 0xFE);
        r = _mm512_mask_blend_epi32(_mm512_cmpeq_epi32_mask(level, four), shaded, r);
      }
      _mm512_mask_storeu_epi32(out + col, drawn, r);
    }
  }
  _mm256_zeroupper();
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

}  // namespace

// The kind is taken as given, so the processor must support it.
void DrawWhole(blend_kernels::Kind kind, const Look& look, uint32_t* at, ptrdiff_t stride, int width, int height,
               const uint8_t* levels) {
  if (width < 1 || height < 1) return;
  int first = 0;
#if defined(__x86_64__)
  if (kind == blend_kernels::Kind::Avx512) return Avx512Rows(look, at, stride, width, height, levels);
  // Running the remaining columns after all the AVX2 rows is sound because shadows only move
  // right: those from column first onward land at first + 2 or later, never on finished columns.
  if (kind == blend_kernels::Kind::Avx2) first = Avx2Steps(look, at, stride, width, height, levels);
#endif
  // When first equals width, as for 16 columns under AVX2, this draws nothing.
  ScalarColumns(look, at, stride, first, width, height, levels);
}

}  // namespace glyph_kernels
