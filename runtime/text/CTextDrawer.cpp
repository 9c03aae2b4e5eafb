/*
 * Walks a Shift-JIS text byte by byte and turns it into pixels. Print reads the next character or
 * escape, wraps the pen when the line is full and hands the character to DrawChar, which fetches
 * the glyph, moves the pen and passes coverage levels through DrawGlyph to Blit. Ruby takes the
 * same last two steps with its own font. Pen, clip and destination are shared by all of these. The
 * page-wait mark is placed from the pen, so it has to be erased before the pen moves.
 */
#include "runtime/text/CTextDrawer.h"
#include "platform/FrameSize.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "platform/DebugOutput.h"
#include "platform/SjisText.h"
#include "runtime/image/BlendKernels.h"
#include "runtime/image/CImage.h"
#include "runtime/text/GlyphKernels.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"

namespace {

// Glyph rows are padded to a multiple of four bytes, one byte per pixel, so the rounded box width
// is also the row length of the level data: 13 becomes 16.
constexpr int RoundUp4(int v) { return (v + 3) & ~3; }

// How far a shadow reaches past its glyph, right and down.
constexpr int kShadowSpread = 2;

// Coverage level to weight; levels above 4 count as 4.
constexpr int kWeights[5] = {0, 152, 184, 224, 256};

// Punctuation that may hang into the last cell of a line.
bool MayHang(uint32_t code) {
  switch (code) {
    case 0x8144: case 0x8142: case 0x8141: case 0x8176:
    case 0x8178: case 0x816A: case 0x8148: case 0x8149:
      return true;
    default:
      return false;
  }
}

int Spacing(uint32_t code) {
  switch (code) {
    case 0x8141: case 0x8142: case 0x8145: return 8;
    case GlyphFont::kBoxHorizontal: case GlyphFont::kHorizontalBar: return 0;
    default: return 1;
  }
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

CTextDrawer::CTextDrawer() {
  SetColor(0xFFFFFF);
  rubyFont_.Release();
  rubyFont_.SetHeight(10);
  rubyFont_.CreateSurface();
}

CTextDrawer::~CTextDrawer() {
  DebugPrintf("CTextDrawer::~CTextDrawer() is called.\n");
  mainFont_.Release();
  rubyFont_.Release();
}

void CTextDrawer::SetInterface(TextDrawerHooks* engine) { hooks_ = engine; }

void CTextDrawer::SetLayer(LayerList* list, Layer* layer, const RECT* clip) {
  layerList_ = list;
  layer_ = layer;
  UseDestination(layer ? (layer->overrideImage ? layer->overrideImage : layer->image) : nullptr, clip,
                 "CTextDrawer::SetLayer() : in_layer にイメージが設定されていません.\n");
}

void CTextDrawer::SetDestination(CImage* image, const RECT* clip) {
  layerList_ = nullptr;
  layer_ = nullptr;
  UseDestination(image, clip, "CTextDrawer::SetDestination() : in_dest == NULL です.\n");
}

void CTextDrawer::UseDestination(CImage* image, const RECT* clip, const char* missing) {
  destination_ = image;
  if (!image) {
    DebugPrintf("%s", missing);
    clip_ = RECT{};
  } else {
    clip_ = clip ? *clip : RECT{0, 0, image->Width(), image->Height()};
  }
  Home();
}

void CTextDrawer::SetImages(CImage* background, CImage* mark, bool replace) {
  background_ = background;
  mark_ = mark;
  replace_ = replace;
}

void CTextDrawer::SetMarkImage(CImage* mark) { mark_ = mark; }
void CTextDrawer::SetSpecialGlyphImage(CImage* image) { specialGlyphs_ = image; }
void CTextDrawer::SetLineHeight(int pixels) { lineHeight_ = pixels; }
void CTextDrawer::SetFlag(bool fixedPitch) { fixedPitch_ = fixedPitch; }

// Resets the line height to both sizes together, 24 and 10 giving 34, so a different SetLineHeight
// has to come after this call.
void CTextDrawer::SetFontSize(int size, int rubySize) {
  mainFont_.Release();
  mainFont_.SetHeight(size);
  mainFont_.CreateSurface();
  rubyFont_.Release();
  rubyFont_.SetHeight(rubySize);
  rubyFont_.CreateSurface();
  lineHeight_ = size + rubySize;
}

// The lowest byte is red, as in a COLORREF, while the image's pixels keep red in bits 16 to 23:
// 0x0000FF becomes the packed 0xFF0000.
void CTextDrawer::SetColor(uint32_t colour) {
  colour_ = colour;
  red_ = colour & 0xFF;
  green_ = (colour >> 8) & 0xFF;
  blue_ = (colour >> 16) & 0xFF;
  packed_ = (static_cast<uint32_t>(red_) << 16) | (static_cast<uint32_t>(green_) << 8) | static_cast<uint32_t>(blue_);
}

void CTextDrawer::SetText(const char* text) { SetText(std::string(text ? text : "")); }

void CTextDrawer::SetText(const std::string& text) {
  text_ = text;
  hasText_ = true;
  read_ = 0;
}

void CTextDrawer::SetShadow(bool on) { shadow_ = on; }

void CTextDrawer::SetPen(int x, int y) {
  penX_ = x;
  penY_ = y;
}

void CTextDrawer::SetFontName(const char* face, const char* rubyFace) {
  if (face) {
    mainFont_.Release();
    mainFont_.SetFaceName(face);
    mainFont_.CreateSurface();
  }
  if (rubyFace) {
    rubyFont_.Release();
    rubyFont_.SetFaceName(rubyFace);
    rubyFont_.CreateSurface();
  }
}

// Tells Print how to go on: Step ends a single step, Continue reads on within it, and Stop ends
// even a print all at once. Hooks run only when the caller allows them and an engine is set;
// otherwise pauses and waits pass as empty steps.
CTextDrawer::Escape CTextDrawer::RunEscape(uint8_t letter, bool hooksOn) {
  const bool call = hooksOn && hooks_;
  switch (letter) {
    case 'a': case 7:
      if (call) hooks_->tdif_SetInlineFlag();
      return Escape::Step;
    case 'v': case 11:
      // What follows waits for the voice, so even a print all at once stops.
      if (!call) return Escape::Step;
      hooks_->tdif_WaitVoice();
      return Escape::Stop;
    case 'w':
      if (call) hooks_->tdif_InlineWait();
      return Escape::Step;
    case 'p':
      if (!call) return Escape::Step;
      hooks_->tdif_InlinePause();
      return Escape::Stop;
    case 'n': case 10:
      NewLine();
      return Escape::Step;
    case 'N':
      NewLine();
      return Escape::Continue;
    case 'c':
      Clear();
      return Escape::Step;
    default:
      DebugPrintf("CTextDrawer::Print() : unknown control character 0x%02X\n", letter);
      return Escape::Step;
  }
}

bool CTextDrawer::Print(bool allAtOnce, bool lineStartRule, int* advanceOut, bool hooksOn) {
  int total = 0;
  if (advanceOut) *advanceOut = 0;
  auto finish = [&](bool result) {
    if (advanceOut) *advanceOut = total;
    return result;
  };
  if (!hasText_ || read_ >= text_.size() || text_[read_] == 0) return false;

  const int S = mainFont_.Height();
  int hardLimit = kFrameWidth, softLimit = kFrameWidth;
  if (destination_) {
    // The first pen position at which a full cell and its shadow no longer fit. With a right edge
    // of 640, size 24 and shadow on it is 615: a cell at 614 ends at 638 and its shadow at 640.
    hardLimit = clip_.right - S + 1 - (shadow_ ? kShadowSpread : 0);
    // The cell before that is kept for hanging punctuation: in the same example, with
    // lineStartRule on, other characters wrap from 592 on.
    softLimit = hardLimit - S;
  }
  FlushMark();

  // Bytes past the end read as the terminating zero.
  auto peek = [&]() -> uint8_t { return read_ < text_.size() ? static_cast<uint8_t>(text_[read_]) : 0; };
  for (;;) {
    const uint8_t b = peek();
    if (b == 0) return finish(false);
    ++read_;
    uint32_t code = 0;
    bool character = false;
    Escape escape = Escape::Step;
    if (platform::IsSjisLeadByte(b)) {
      const uint8_t trail = peek();
      if (trail == 0) return finish(false);
      ++read_;
      code = (static_cast<uint32_t>(b) << 8) | trail;
      character = true;
    } else if (b == '\\') {
      const uint8_t letter = peek();
      if (letter == 0) return finish(false);
      ++read_;
      escape = RunEscape(letter, hooksOn);
    } else if (b < 0x20) {
      escape = RunEscape(b, hooksOn);
    } else if (b == '#') {
      const uint8_t digit = peek();
      if (digit == 0) return finish(false);
      ++read_;
      // Special glyphs get codes from 256 on, so #3 becomes 259. Any other byte after the sign is
      // consumed without drawing and still counts as a step.
      if (digit >= '0' && digit <= '9') {
        code = 256 + (digit - '0');
        character = true;
      }
    } else {
      code = b;
      character = true;
    }

    if (character) {
      const int P = penX_;
      if (P >= hardLimit) NewLine();
      else if (lineStartRule && P > softLimit && P < hardLimit && !MayHang(code)) NewLine();
      const int x = penX_, y = penY_;
      total += DrawChar(code);
      if (peek() == '{') {
        ++read_;
        std::string ruby;
        for (;;) {
          const uint8_t c = peek();
          if (c == 0) break;
          ++read_;
          if (c == '}') break;
          // A trail byte can equal the closing brace, as in 0x817D, so a pair is copied whole and
          // its second byte is not tested.
          if (platform::IsSjisLeadByte(c)) {
            const uint8_t trail = peek();
            if (trail == 0) break;
            ++read_;
            ruby += static_cast<char>(c);
            ruby += static_cast<char>(trail);
          } else {
            ruby += static_cast<char>(c);
          }
        }
        printRuby(x, y, RoundUp4(static_cast<int>(mainFont_.GlyphMetrics().blackBoxX)), ruby);
      }
    } else if (escape == Escape::Stop) {
      return finish(true);
    } else if (escape == Escape::Continue) {
      continue;
    }
    // A single step returns true even when it used up the text; IsAtEnd, or the false from the
    // next call, tells that nothing is left.
    if (!allAtOnce) return finish(true);
  }
}

bool CTextDrawer::IsAtEnd() const {
  auto at = [&](size_t i) -> uint8_t { return i < text_.size() ? static_cast<uint8_t>(text_[i]) : 0; };
  if (!hasText_ || at(read_) == 0) return true;
  // A double-byte glyph, an escape or a special glyph cut off by the end.
  const uint8_t b = at(read_);
  return (platform::IsSjisLeadByte(b) || b == '\\' || b == '#') && at(read_ + 1) == 0;
}

void CTextDrawer::SkipPauses(int count) {
  if (count < 1 || !hasText_) return;
  read_ = OffsetAfterPauses(text_, read_, count);
}

// Counts only the escape p: in "ab\pcd" from 0, a count of 1 gives 4, the position of c.
size_t CTextDrawer::OffsetAfterPauses(const std::string& text, size_t from, int count) {
  int passed = 0;
  auto at = [&](size_t i) -> uint8_t { return i < text.size() ? static_cast<uint8_t>(text[i]) : 0; };
  size_t p = from;
  while (passed < count && at(p) != 0) {
    const uint8_t b = at(p++);
    // Both bytes of a pair are passed together, since a trail byte can be 0x5C, as in 0x955C, and
    // would otherwise look like the start of an escape.
    if (platform::IsSjisLeadByte(b) || b == '\\') {
      const uint8_t next = at(p);
      if (next == 0) break;
      ++p;
      if (b == '\\' && next == 'p') ++passed;
    }
  }
  return p;
}

void CTextDrawer::Clear() {
  FlushMark();
  Home();
  if (destination_) {
    if (background_) destination_->Copy(background_);
    else destination_->Clear();
  }
  if (layerList_) layerList_->Invalidate(layer_, nullptr);
}

void CTextDrawer::NewLine() {
  FlushMark();
  penY_ += lineHeight_;
  penX_ = clip_.left;
}

void CTextDrawer::Home() {
  FlushMark();
  penX_ = clip_.left;
  penY_ = clip_.top;
}

// Recomputed at each use rather than stored, so pen, line height and mark image must be the same
// at erasing as at drawing. The x lands on an even column: pen 100 gives 104, and 101 gives 106.
RECT CTextDrawer::MarkRect() const {
  const int h = mark_ ? mark_->Height() : 0;
  const int x = (penX_ + 5) & ~1;
  const int y = penY_ + lineHeight_ - h + 2;
  return RECT{x, y, x + h, y + h};
}

// Returns true only when a frame was drawn. The mark image is a strip of square frames, so 240 by
// 24 pixels hold ten. The first call after a flush starts at frame 0 without waiting.
bool CTextDrawer::AnimateMark(int time) {
  if (!mark_ || !destination_) return false;
  const int h = mark_->Height();
  const int frames = h > 0 ? mark_->Width() / h : 0;
  if (frames < 1) return false;
  if (!markShown_) {
    markFrame_ = 0;
    markTime_ = 0;
    markShown_ = true;
  } else {
    // The distance is absolute, so a clock that jumped far back does not freeze the mark, and the
    // 64-bit difference cannot overflow.
    if (std::abs(static_cast<int64_t>(time) - markTime_) < 10) return false;
    EraseMark();
  }
  markTime_ = time;
  if (markFrame_ >= frames) markFrame_ = 0;
  const RECT square = MarkRect();
  const RECT source{markFrame_ * h, 0, (markFrame_ + 1) * h, h};
  const POINT at{square.left, square.top};
  destination_->AlphaBlt(mark_, &source, &at);
  if (layerList_) layerList_->Invalidate(layer_, &square);
  ++markFrame_;
  return true;
}

void CTextDrawer::FlushMark() {
  if (!markShown_) return;
  EraseMark();
  markShown_ = false;
}

void CTextDrawer::EraseMark() {
  if (!destination_ || !mark_) return;
  const RECT square = MarkRect();
  if (background_) destination_->Blt(background_, &square, square.left, square.top);
  else destination_->FillRect(&square, 0, 255);
  if (layerList_) layerList_->Invalidate(layer_, &square);
}

int CTextDrawer::DrawChar(uint32_t code) {
  const int S = mainFont_.Height();
  const int R = rubyFont_.Height();
  if (code >= 256 && code < 512) {
    const int d = static_cast<int>(code) - 256;
    const int cells = specialGlyphs_ && S > 0 ? specialGlyphs_->Width() / S : 0;
    if (!specialGlyphs_ || d >= cells || specialGlyphs_->BitsPerPixel() != 32) {
      code = 0x81AC;  // the geta mark stands in
    } else {
      specialLevels_.assign(static_cast<size_t>(S) * S, 0);
      const int rows = std::min(S, specialGlyphs_->Height());
      for (int y = 0; y < rows; ++y) {
        const uint8_t* src = specialGlyphs_->GetPixelAddress(d * S, y);
        for (int x = 0; x < S; ++x) specialLevels_[static_cast<size_t>(y) * S + x] = std::min<uint8_t>(src[x * 4 + 3], 4);
      }
      DrawGlyph(penX_, penY_ + R, S, S, specialLevels_.data(), true);
      penX_ += S;
      return S;
    }
  }
  const uint8_t* glyph = mainFont_.GetGlyph(code);
  const int advance = StepOf(code, glyph);
  if (glyph) {
    const auto& m = mainFont_.GlyphMetrics();
    const int width = RoundUp4(static_cast<int>(m.blackBoxX));
    const int height = static_cast<int>(m.blackBoxY);
    // The top band of the line, as high as the ruby font, stays free for ruby. With the pen at
    // 100, ruby 10, ascent 20 and originY 18, the glyph starts at 112.
    const int y = penY_ + R + mainFont_.Ascent() - m.originY;
    DrawGlyph(penX_ + (fixedPitch_ ? m.originX : 0), y, width, height, glyph, true);
  }
  penX_ += advance;
  return advance;
}

// At size 24, fixed pitch steps 12 for a single-byte and 24 for a double-byte character, or
// originX if that is larger. Proportional pitch takes the rounded ink width, at most the size,
// plus the spacing: a box of 13 usually gives 16 + 1 = 17.
int CTextDrawer::StepOf(uint32_t code, const uint8_t* glyph) const {
  const int S = mainFont_.Height();
  const int cell = code < 256 ? S / 2 : S;
  if (!glyph) return cell;
  const auto& m = mainFont_.GlyphMetrics();
  if (fixedPitch_) {
    const int rest = cell - m.originX;
    return m.originX + (rest > 0 ? rest : 0);
  }
  return std::min(RoundUp4(static_cast<int>(m.blackBoxX)), S) + Spacing(code);
}

template <typename Each>
void CTextDrawer::ForEachPlainChar(const std::string& text, Each each) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b == 0) return;
    if (platform::IsSjisLeadByte(b)) {
      if (i + 1 >= text.size() || text[i + 1] == 0) return;  // a lead byte without its trail
      each((static_cast<uint32_t>(b) << 8) | static_cast<uint8_t>(text[++i]));
    } else if (b >= 0x20) {
      each(b);
    }
  }
}

// Adds up the same steps DrawChar would take, without moving the pen, so measure with the font and
// pitch used for drawing. Two characters of 17 give 36 with a shadow; an empty line stays 0.
int CTextDrawer::PlainLineWidth(const std::string& text) {
  int width = 0;
  ForEachPlainChar(text, [&](uint32_t code) { width += StepOf(code, mainFont_.GetGlyph(code)); });
  return width > 0 && shadow_ ? width + kShadowSpread : width;
}

void CTextDrawer::DrawPlainLine(const std::string& text) {
  FlushMark();
  ForEachPlainChar(text, [&](uint32_t code) { DrawChar(code); });
}

// Centres the ruby over its base character, counting half a ruby cell per byte: six bytes at
// height 10 are 30 wide, so over a base of 24 they start 3 to the left.
void CTextDrawer::printRuby(int x, int y, int baseWidth, const std::string& ruby) {
  DebugPrintf("CTextDrawer::printRuby( %d, %d, \"%s\" ) is called.\n", x, y, ruby.c_str());
  const int R = rubyFont_.Height();
  if (R < 1) return;
  // Wide arithmetic: a ruby text may be long.
  const int64_t rubyWidth = static_cast<int64_t>(ruby.size()) * R / 2;
  int64_t offset = (baseWidth - rubyWidth) / 2;
  // Kept inside the text area on both sides.
  if (x + offset < clip_.left) offset = clip_.left - static_cast<int64_t>(x);
  // This test comes second and wins: a ruby wider than the area ends at the right edge and loses
  // its beginning.
  if (x + offset + rubyWidth > clip_.right) offset = clip_.right - rubyWidth - x;
  int64_t cx = x + offset;
  // Glyphs wholly beyond the area are not even looked up.
  const int64_t first = static_cast<int64_t>(clip_.left) - 2 * R - 4, last = static_cast<int64_t>(clip_.right) + R;
  for (size_t i = 0; i < ruby.size();) {
    const auto b = static_cast<uint8_t>(ruby[i]);
    if (platform::IsSjisLeadByte(b) && i + 1 < ruby.size()) {
      if (cx > last) break;
      if (cx >= first) DrawRubyGlyph(static_cast<int>(cx), y, (static_cast<uint32_t>(b) << 8) | static_cast<uint8_t>(ruby[i + 1]));
      cx += R;
      i += 2;
    } else {
      if (cx > last) break;
      if (cx >= first) DrawRubyGlyph(static_cast<int>(cx), y, b);
      cx += R / 2;
      i += 1;
    }
  }
}

// Here y is the top of the line, not of the glyph, so ruby fills the band that DrawChar leaves
// free above the main glyph.
void CTextDrawer::DrawRubyGlyph(int x, int y, uint32_t code) {
  const uint8_t* glyph = rubyFont_.GetGlyph(code);
  if (!glyph) return;
  const auto& m = rubyFont_.GlyphMetrics();
  DrawGlyph(x + m.originX, y + rubyFont_.Ascent() - m.originY, RoundUp4(static_cast<int>(m.blackBoxX)),
            static_cast<int>(m.blackBoxY), glyph, true);
}

uint32_t CTextDrawer::Shade(uint32_t d, uint32_t w) const { return glyph_kernels::Shade(d, packed_, w); }

// The unchecked form tests no pixel, so it may be used only when DrawGlyph has found that glyph
// and shadow lie wholly inside clip and image.
bool CTextDrawer::Blit(bool checked, uint8_t* bits, int pitch, const RECT& image, int x, int y, int width, int height,
                       const uint8_t* levels) const {
  // What each level writes: the glyph pixel unless it is blended, and its shadow.
  uint32_t glyphValue[5] = {}, shadowValue[5] = {};
  bool casts[5] = {};
  for (int l = 1; l < 5; ++l) {
    const uint32_t w = static_cast<uint32_t>(kWeights[l]);
    // Weight 256 does not fit the alpha byte and would be lost in the shift, so full coverage is
    // written as 0xFF.
    glyphValue[l] = w == 256 ? packed_ | 0xFF000000u : packed_ | (w << 24);
    shadowValue[l] = w == 256 || !replace_ ? 0xFF000000u : w << 24;
    // When blending, level 1 with its weight of 152 casts no shadow, so the faintest edge pixels
    // leave no solid black behind. In replace mode levels 1 to 4 all cast one.
    casts[l] = shadow_ && (replace_ || w > 159);
  }
  const ptrdiff_t stride = pitch / 4;
  auto* origin = reinterpret_cast<uint32_t*>(bits);
  if (!checked) {
    // Nothing of it reaches past the picture or the clip: the packed forms.
    glyph_kernels::Look look{};
    for (int l = 1; l < 5; ++l) {
      look.glyph[l] = glyphValue[l];
      look.shadow[l] = shadowValue[l];
      look.weight[l] = static_cast<uint32_t>(kWeights[l]);
      look.casts[l] = casts[l];
    }
    look.colour = packed_;
    look.replace = replace_;
    glyph_kernels::DrawWhole(blend_kernels::Best(), look, origin + y * stride + x, stride, width, height, levels);
    return true;
  }
  auto run = [&](auto checkedTag) {
    constexpr bool kChecked = decltype(checkedTag)::value;
    for (int row = 0; row < height; ++row) {
      const uint8_t* line = levels + static_cast<size_t>(row) * width;
      const int py = y + row;
      for (int col = 0; col < width; ++col) {
        uint8_t level = line[col];
        if (level == 0) continue;
        if (level > 4) level = 4;
        const int px = x + col;
        // The shadow first, so that the glyph lies over its own shadow.
        if (casts[level]) {
          if constexpr (kChecked) {
            if (Inside(clip_, px + 2, py + 2)) {
              if (!Inside(image, px + 2, py + 2)) return false;
              origin[(py + 2) * stride + px + 2] = shadowValue[level];
            }
          } else {
            origin[(py + 2) * stride + px + 2] = shadowValue[level];
          }
        }
        if constexpr (kChecked) {
          // Outside the clip a pixel is merely skipped. Inside the clip but outside the image it
          // ends the glyph, and what was written so far stays.
          if (!Inside(clip_, px, py)) continue;
          if (!Inside(image, px, py)) return false;
        }
        uint32_t& pixel = origin[py * stride + px];
        pixel = level == 4 || replace_ ? glyphValue[level] : Shade(pixel, static_cast<uint32_t>(kWeights[level]));
      }
    }
    return true;
  };
  return checked ? run(std::true_type{}) : run(std::false_type{});
}

// The levels need width * height bytes, one per pixel. The area includes the shadow: a glyph of 16
// by 18 at (10, 20) reaches to (28, 40).
void CTextDrawer::DrawGlyph(int x, int y, int width, int height, const uint8_t* levels, bool markDirty) {
  if (!destination_ || !levels || width < 1 || height < 1) return;
  const int spread = shadow_ ? kShadowSpread : 0;
  const RECT area{x, y, x + width + spread, y + height + spread};
  if (area.right <= clip_.left || area.left >= clip_.right || area.bottom <= clip_.top || area.top >= clip_.bottom)
    return;
  if (destination_->BitsPerPixel() != 32 || !destination_->IsValid()) return;
  const RECT image{0, 0, destination_->Width(), destination_->Height()};
  // Tests the area with its shadow, because the unchecked form also writes two pixels beyond the
  // glyph.
  const bool whole = area.left >= clip_.left && area.top >= clip_.top && area.right <= clip_.right &&
                     area.bottom <= clip_.bottom && area.left >= 0 && area.top >= 0 && area.right <= image.right &&
                     area.bottom <= image.bottom;
  uint8_t* bits = destination_->GetPixelAddress(0, 0);
  const int pitch = destination_->Pitch();
  if (!Blit(!whole, bits, pitch, image, x, y, width, height, levels)) return;
  if (markDirty && layerList_) layerList_->Invalidate(layer_, &area);
}
