// One font of the text drawer: turns a character code (single byte, or
// Shift-JIS lead byte * 256 + trail byte) into a bitmap of coverage levels 0 to 4.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/GlyphSource.h"

class GlyphFont {
 public:
  // The two dashes drawn as a bar, so that a run of them joins into one line.
  static constexpr uint32_t kBoxHorizontal = 0x849F;
  static constexpr uint32_t kHorizontalBar = 0x815C;

  GlyphFont();
  ~GlyphFont();
  GlyphFont(const GlyphFont&) = delete;
  GlyphFont& operator=(const GlyphFont&) = delete;

  void SetDefaults();
  // Opens the face from the fields when none is open; null on failure.
  platform::GlyphFace* CreateFont();
  // Rebuilds the face and the glyph buffer from the current fields.
  void CreateSurface();
  void Release();
  // The level bitmap of the glyph, valid until the next call; null for a blank
  // glyph, a character without outline, or when there is no glyph buffer.
  const uint8_t* GetGlyph(uint32_t code);

  // Field access: a change takes effect through Release and CreateSurface.
  int Height() const { return height_; }
  void SetHeight(int height) { height_ = height; }
  const std::string& FaceName() const { return faceName_; }
  void SetFaceName(const std::string& name) { faceName_ = name; }
  bool Created() const { return created_; }

  // Metrics of the last glyph returned, and of the font (the maximum
  // character width rounded up to 4).
  const platform::GlyphMetrics& GlyphMetrics() const { return glyphMetrics_; }
  const platform::FaceMetrics& TextMetrics() const { return textMetrics_; }
  int Ascent() const { return textMetrics_.ascent; }
  size_t BufferSize() const { return buffer_.size(); }

 private:
  void DrawBar();

  bool created_ = false;
  std::unique_ptr<platform::GlyphFace> font_;
  // The face glyphs come from: the font, or the default face when it failed.
  std::unique_ptr<platform::GlyphFace> fallback_;
  platform::GlyphFace* context_ = nullptr;
  int height_ = 22;
  int weight_ = 500;
  std::string faceName_;
  platform::GlyphMetrics glyphMetrics_;
  platform::FaceMetrics textMetrics_;
  std::vector<uint8_t> buffer_;
  int bufferWidth_ = 0;
  int bufferHeight_ = 0;
  std::vector<uint8_t> oversized_;
};
