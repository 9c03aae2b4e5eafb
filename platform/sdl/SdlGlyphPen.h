// The glyph drawing the SDL prompt and popup menus share: one face of the
// current glyph source ("ＭＳ Ｐゴシック" at a cell height, weight 400), the
// pen's advance for a character (half the cell height where the face has
// none), and a glyph's coverage (levels 0..4) handed pixel by pixel to the
// caller's picture. Without a face nothing is drawn. Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/GlyphSource.h"

namespace platform {

class SdlGlyphPen {
 public:
  using Plot = std::function<void(int x, int y, int level)>;

  explicit SdlGlyphPen(int cellHeight);

  bool HasFace() const { return face_ != nullptr; }
  // The face's ascent, or fallback without a face.
  int Ascent(int fallback) const { return face_ ? face_->Metrics().ascent : fallback; }
  int Advance(uint32_t c);
  // The glyph c with its pen at (x, baseline).
  void Draw(uint32_t c, int x, int baseline, const Plot& plot);

  // colour laid over under at a coverage level 0..4; the result is opaque.
  static uint32_t Blend(uint32_t under, uint32_t colour, int level);

 private:
  int cellHeight_;
  std::unique_ptr<GlyphFace> face_;
  std::vector<uint8_t> buffer_;
};

}  // namespace platform
