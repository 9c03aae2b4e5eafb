/*
 * Opens one typeface, sizes a byte buffer from its metrics and renders glyphs into that buffer one
 * at a time, so each result overwrites the one before. CreateSurface is the step that makes
 * GetGlyph usable: it picks the face, reads the metrics and allocates. An open face is kept as it
 * is, so changed fields need Release first and CreateSurface after it.
 */
#include "runtime/text/GlyphFont.h"

#include <algorithm>
#include <cstring>

namespace {
// 22 becomes 24, and 24 stays 24.
constexpr int RoundUp4(int v) { return (v + 3) & ~3; }
const char kDefaultFace[] = "ＭＳ Ｐゴシック";
}  // namespace

GlyphFont::GlyphFont() {
  SetDefaults();
  CreateSurface();
}

GlyphFont::~GlyphFont() { Release(); }

void GlyphFont::SetDefaults() {
  created_ = false;
  font_.reset();
  fallback_.reset();
  context_ = nullptr;
  height_ = 22;
  weight_ = 500;
  faceName_ = kDefaultFace;
  glyphMetrics_ = {};
  textMetrics_ = {};
  buffer_.clear();
  bufferWidth_ = bufferHeight_ = 0;
}

platform::GlyphFace* GlyphFont::CreateFont() {
  // A face that is already open is returned whatever the fields now say.
  if (!font_) {
    font_ = platform::CurrentGlyphSource().OpenFace(faceName_, height_, weight_);
    created_ = font_ != nullptr;
  }
  return font_.get();
}

void GlyphFont::CreateSurface() {
  fallback_.reset();
  buffer_.clear();
  context_ = CreateFont();
  if (!context_) {
    // Without the font the context keeps a default face.
    fallback_ = platform::CurrentGlyphSource().OpenFace(kDefaultFace, height_, weight_);
    context_ = fallback_.get();
  }
  textMetrics_ = context_ ? context_->Metrics() : platform::FaceMetrics{};
  textMetrics_.maxCharWidth = RoundUp4(std::max(textMetrics_.maxCharWidth, 0));
  // Wide enough for the bar too, which spans a whole cell of the height.
  bufferWidth_ = std::max(textMetrics_.maxCharWidth, RoundUp4(std::max(height_, 0)));
  // At least height_ rows, which with the width above leaves room for the RoundUp4(height_) *
  // height_ bytes that DrawBar fills.
  bufferHeight_ = std::max(textMetrics_.height, height_);
  if (context_ && bufferWidth_ > 0 && bufferHeight_ > 0)
    buffer_.assign(static_cast<size_t>(bufferWidth_) * bufferHeight_, 0);
}

void GlyphFont::Release() {
  buffer_.clear();
  oversized_.clear();
  bufferWidth_ = bufferHeight_ = 0;
  // context_ only borrows from font_ or fallback_, so it is cleared before its owners go.
  context_ = nullptr;
  fallback_.reset();
  font_.reset();
  created_ = false;
}

const uint8_t* GlyphFont::GetGlyph(uint32_t code) {
  if (buffer_.empty() || !context_) return nullptr;
  // A first call without a buffer asks for the size, which decides between the direct and the
  // clipped path.
  const uint32_t size = context_->Glyph(code, glyphMetrics_, nullptr, 0);
  if (size == 0) return nullptr;
  if (code == kBoxHorizontal || code == kHorizontalBar) {
    DrawBar();
    return buffer_.data();
  }
  const auto capacity = static_cast<uint32_t>(buffer_.size());
  if (size <= capacity) {
    context_->Glyph(code, glyphMetrics_, buffer_.data(), capacity);
    return buffer_.data();
  }
  // A glyph larger than the buffer keeps its top-left part.
  oversized_.resize(size);
  context_->Glyph(code, glyphMetrics_, oversized_.data(), size);
  const int srcPitch = RoundUp4(static_cast<int>(glyphMetrics_.blackBoxX));
  const int w = std::min(static_cast<int>(glyphMetrics_.blackBoxX), bufferWidth_);
  // bufferWidth_ is a multiple of 4, so dstPitch never exceeds it and the h clipped rows fit the
  // buffer.
  const int h = std::min(static_cast<int>(glyphMetrics_.blackBoxY), bufferHeight_);
  const int dstPitch = RoundUp4(w);
  for (int y = 0; y < h; ++y) {
    // Clears the padding too: a width of 21 has a pitch of 24 and ends in three zero bytes.
    std::memset(buffer_.data() + static_cast<size_t>(y) * dstPitch, 0, static_cast<size_t>(dstPitch));
    std::memcpy(buffer_.data() + static_cast<size_t>(y) * dstPitch, oversized_.data() + static_cast<size_t>(y) * srcPitch,
                static_cast<size_t>(w));
  }
  // The metrics must describe the clipped box, since the rows are now packed to its pitch.
  glyphMetrics_.blackBoxX = static_cast<uint32_t>(w);
  glyphMetrics_.blackBoxY = static_cast<uint32_t>(h);
  return buffer_.data();
}

void GlyphFont::DrawBar() {
  const int H = height_;
  const int A = textMetrics_.ascent;
  // With a height of 22 and an ascent of 19, t is 2 and r is 8, so rows 8 and 9 are filled in rows
  // of 24 bytes. The lower bound of 1 keeps a bar visible for tiny fonts.
  const int t = std::max((A + 5) / 10, 1);
  const int r = A / 2 - t / 2;
  const int pitch = RoundUp4(H);
  std::fill_n(buffer_.begin(), static_cast<size_t>(pitch) * H, 0);
  for (int y = std::max(r, 0); y < r + t && y < H; ++y)
    std::fill_n(buffer_.begin() + static_cast<ptrdiff_t>(y) * pitch, H, 4);
  glyphMetrics_.blackBoxX = static_cast<uint32_t>(H);
  glyphMetrics_.blackBoxY = static_cast<uint32_t>(H);
  glyphMetrics_.originX = 0;
  glyphMetrics_.originY = A;
  // The advance equals the bar's width, so neighbouring bars touch.
  glyphMetrics_.cellIncX = static_cast<int16_t>(H);
  glyphMetrics_.cellIncY = 0;
}
