/*
 * Measures and draws single characters from one font face, leaving the pixels to the caller's plot
 * function. Blend is separate from Draw, for callers that turn the levels into colours.
 */
#include "platform/sdl/SdlGlyphPen.h"

#include <algorithm>

namespace platform {

SdlGlyphPen::SdlGlyphPen(int cellHeight)
    : cellHeight_(cellHeight), face_(CurrentGlyphSource().OpenFace("ＭＳ Ｐゴシック", cellHeight, 400)) {}

int SdlGlyphPen::Advance(uint32_t c) {
  if (!face_) return cellHeight_ / 2;
  GlyphMetrics m;
  face_->Glyph(c, m, nullptr, 0);
  return m.cellIncX > 0 ? m.cellIncX : cellHeight_ / 2;
}

void SdlGlyphPen::Draw(uint32_t c, int x, int baseline, const Plot& plot) {
  if (!face_) return;
  GlyphMetrics m;
  // The first call, without a buffer, only asks for the size; the second fills the bitmap.
  const uint32_t size = face_->Glyph(c, m, nullptr, 0);
  if (size == 0) return;
  buffer_.resize(size);
  face_->Glyph(c, m, buffer_.data(), size);
  // Rows are padded to a multiple of four bytes: a glyph 5 wide has a pitch of 8.
  const uint32_t pitch = (m.blackBoxX + 3) & ~3u;
  for (uint32_t row = 0; row < m.blackBoxY; ++row)
    for (uint32_t col = 0; col < m.blackBoxX; ++col)
      plot(x + m.originX + static_cast<int>(col), baseline - m.originY + static_cast<int>(row),
           buffer_[row * pitch + col]);
}

uint32_t SdlGlyphPen::Blend(uint32_t under, uint32_t colour, int level) {
  // Level 2 gives 128, so a channel going from 0 to 255 becomes 127; level 4 gives 256, exactly
  // the new colour.
  const int a = std::min(256, level * 64);
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int dc = (under >> shift) & 0xFF, sc = (colour >> shift) & 0xFF;
    out |= static_cast<uint32_t>(dc + (sc - dc) * a / 256) << shift;
  }
  return out;
}

}  // namespace platform
