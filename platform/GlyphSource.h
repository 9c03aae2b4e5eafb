// Where glyphs come from: a face chosen by its Shift-JIS name and cell height,
// its metrics, and per Shift-JIS character a grey bitmap of coverage levels 0 to 4.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Metrics of one glyph, in pixels. The origin is the black box's top-left
// corner relative to the pen on the baseline (y measured upwards).
struct GlyphMetrics {
  uint32_t blackBoxX = 0;
  uint32_t blackBoxY = 0;
  int32_t originX = 0;
  int32_t originY = 0;
  int16_t cellIncX = 0;
  int16_t cellIncY = 0;
};

// Metrics of a face at one cell height; height = ascent + descent.
struct FaceMetrics {
  int32_t height = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t maxCharWidth = 0;
};

// A face at one cell height. Glyph bitmaps are rows of (black-box width
// rounded up to 4) bytes, top row first, one level 0 to 4 per byte.
class GlyphFace {
 public:
  virtual ~GlyphFace() = default;
  virtual FaceMetrics Metrics() const = 0;
  // Fills the metrics and returns the bitmap's size in bytes; 0 for a blank
  // glyph or a character the face cannot render. With a buffer of at least
  // that capacity the bitmap is written into it.
  virtual uint32_t Glyph(uint32_t code, GlyphMetrics& metrics, uint8_t* buffer, uint32_t capacity) = 0;
};

// One installed face, as offered for the font setting.
struct FaceInfo {
  std::string name;  // Shift-JIS
  bool trueType = false;
  bool fixedPitch = false;
  // Draws A-Z, a-z and 0-9 besides the Japanese: a story's Latin text shows.
  bool coversLatin = false;
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // Null when no face of that name (or of its fallback) can be opened.
  // cellHeight is the cell height in pixels; weight is 100 to 900.
  virtual std::unique_ptr<GlyphFace> OpenFace(const std::string& name, int cellHeight, int weight) = 0;
  // The faces that cover Japanese (kana and common kanji), each family once.
  virtual std::vector<FaceInfo> EnumerateFaces() = 0;
  // The face a name is drawn with, after the fallback for a name not
  // installed, named as EnumerateFaces names it; "" when none opens.
  virtual std::string FaceDrawnFor(const std::string& name) = 0;
};

// The glyph source in use: the one set, or else the system's fonts
// (FreeType and fontconfig), made on first use.
GlyphSource& CurrentGlyphSource();
// A test may put its own source in place; null goes back to the system's.
void SetGlyphSource(GlyphSource* source);

}  // namespace platform
