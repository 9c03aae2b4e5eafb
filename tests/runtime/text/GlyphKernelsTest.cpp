// The glyph kernels of every kind the processor runs against the rule worked
// out pixel by pixel: rows in turn, each pixel's shadow two down and two
// along before the pixel, the text colour mixed in by the level's weight.
#include "runtime/text/GlyphKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using blend_kernels::Kind;

constexpr int kPitch = 64, kRows = 14;

// The levels' weights, and what a replacing drawer and a shadow write, for
// text of red 0xFF, green 0x80, blue 0x00.
glyph_kernels::Look TheLook(bool replace, bool shadow) {
  glyph_kernels::Look look{};
  const uint32_t weights[5] = {0, 152, 184, 224, 256};
  look.colour = 0xFF8000;
  look.replace = replace;
  for (int l = 1; l < 5; ++l) {
    const uint32_t w = weights[l];
    look.weight[l] = w;
    look.glyph[l] = 0xFF8000u | (w == 256 ? 0xFF000000u : w << 24);
    look.shadow[l] = w == 256 || !replace ? 0xFF000000u : w << 24;
    look.casts[l] = shadow && (replace || w > 159);
  }
  return look;
}

TEST(GlyphKernels, EveryKindDrawsAsThePixelRuleAtEveryWidth) {
  const uint32_t weights[5] = {0, 152, 184, 224, 256};
  for (Kind kind : {Kind::Scalar, Kind::Sse2, Kind::Avx2, Kind::Avx512}) {
    if (!blend_kernels::Available(kind)) continue;
    for (const int width : {1, 7, 8, 9, 15, 16, 17, 23, 33}) {
      for (const bool replace : {false, true}) {
        for (const bool shadow : {false, true}) {
          const int height = 9;
          std::vector<uint8_t> levels(size_t(width) * height);
          for (size_t i = 0; i < levels.size(); ++i) levels[i] = uint8_t((i * 5 + i / 7) % 8);  // 0..7
          std::vector<uint32_t> ground(kPitch * kRows);
          for (size_t i = 0; i < ground.size(); ++i) ground[i] = uint32_t(i * 2654435761u);
          std::vector<uint32_t> want(ground), got(ground);
          const glyph_kernels::Look look = TheLook(replace, shadow);
          const size_t at = kPitch + 3;
          for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) {
              const uint32_t level = std::min<uint32_t>(levels[size_t(row) * width + col], 4);
              if (level == 0) continue;
              const uint32_t w = weights[level];
              if (shadow && (replace || w > 159))
                want[at + size_t(row + 2) * kPitch + col + 2] = w == 256 || !replace ? 0xFF000000u : w << 24;
              uint32_t& p = want[at + size_t(row) * kPitch + col];
              if (replace || level == 4) {
                p = 0xFF8000u | (w == 256 ? 0xFF000000u : w << 24);
              } else {
                const auto mix = [&](int shift, uint32_t c) {
                  return (((p >> shift) & 0xFF) * (255 - w) + c * w) >> 8 << shift;
                };
                p = 0xFF000000u | mix(16, 0xFF) | mix(8, 0x80) | mix(0, 0x00);
              }
            }
          glyph_kernels::DrawWhole(kind, look, got.data() + at, kPitch, width, height, levels.data());
          ASSERT_EQ(want, got) << int(kind) << " width " << width << " replace " << replace << " shadow " << shadow;
        }
      }
    }
  }
}

}  // namespace
