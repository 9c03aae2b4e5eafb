// A glyph source with boxes of known size, so that layouts can be checked to the pixel.
#pragma once
#include <map>
#include <vector>

#include "platform/GlyphSource.h"

class SyntheticGlyphSource : public platform::GlyphSource {
 public:
  struct Glyph {
    platform::GlyphMetrics metrics;
    std::vector<uint8_t> levels;  // rows of the black-box width rounded up to 4
  };

  // A solid box of level 4 of the given size.
  static Glyph Box(uint32_t w, uint32_t h, int originX, int originY, int advance, uint8_t level = 4) {
    Glyph g;
    g.metrics = {w, h, originX, originY, static_cast<int16_t>(advance), 0};
    g.levels.assign(((w + 3) & ~3u) * h, 0);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) g.levels[y * ((w + 3) & ~3u) + x] = level;
    return g;
  }

  // Ascent is 19/22 of the cell height; the widest glyph is maxWidthPercent of it.
  int maxWidthPercent = 100;
  std::map<uint32_t, Glyph> glyphs;  // overrides, for every height
  std::vector<std::string> opened;
  bool refuse = false;       // no face at all
  std::string refuseName;     // no face of this name

  std::unique_ptr<platform::GlyphFace> OpenFace(const std::string& name, int cellHeight, int weight) override;
  std::vector<platform::FaceInfo> EnumerateFaces() override { return {}; }
  std::string FaceDrawnFor(const std::string& name) override { return refuse || name == refuseName ? "" : name; }

  // Default glyph of a face of height H: blanks for spaces; single-byte codes
  // a box of (H/2 - 2) x (H - 6), double-byte ones (H - 4) x (H - 6), origin (1, ascent - 2).
  Glyph Default(uint32_t code, int H) const;
};

// Installs a synthetic source for the lifetime of a test.
struct SyntheticGlyphs {
  SyntheticGlyphSource source;
  SyntheticGlyphs() { platform::SetGlyphSource(&source); }
  ~SyntheticGlyphs() { platform::SetGlyphSource(nullptr); }
};
