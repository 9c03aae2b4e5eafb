// Lays out and draws Shift-JIS text into a 32-bit image or a layer's image,
// one step per call or all at once: escapes, special glyphs, ruby, the
// line-start rule, shadows, and the page-wait mark.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Win32Types.h"
#include "runtime/text/GlyphFont.h"
#include "runtime/text/TextDrawerHooks.h"

class CImage;
class Layer;
class LayerList;

class CTextDrawer {
 public:
  CTextDrawer();
  virtual ~CTextDrawer();
  CTextDrawer(const CTextDrawer&) = delete;
  CTextDrawer& operator=(const CTextDrawer&) = delete;

  virtual void SetInterface(TextDrawerHooks* engine);
  virtual void SetLayer(LayerList* list, Layer* layer, const RECT* clip);
  virtual void SetDestination(CImage* image, const RECT* clip);
  virtual void SetImages(CImage* background, CImage* mark, bool replace);
  virtual void SetMarkImage(CImage* mark);
  virtual void SetSpecialGlyphImage(CImage* image);
  virtual void SetLineHeight(int pixels);
  virtual void SetFlag(bool fixedPitch);
  virtual void SetFontSize(int size, int rubySize);
  virtual void SetColor(uint32_t colour);
  virtual void SetText(const char* text);
  virtual void SetText(const std::string& text);
  virtual void SetShadow(bool on);
  virtual void SetPen(int x, int y);
  virtual void SetFontName(const char* face, const char* rubyFace);
  // One step of the text, or all of it; true while text remains. With the
  // hooks, a pause or a voice wait ends even a print all at once.
  virtual bool Print(bool allAtOnce, bool lineStartRule, int* advanceOut, bool hooksOn);
  // Nothing of the text is left: the read position is on its end, or on a
  // double-byte glyph, an escape or a special glyph that the end cuts off.
  bool IsAtEnd() const;
  virtual void SkipPauses(int count);
  // Where SkipPauses(count) would leave a read position at from: just past the
  // count-th pause escape, or the text's end when it has fewer.
  static size_t OffsetAfterPauses(const std::string& text, size_t from, int count);
  virtual void Clear();
  virtual void NewLine();
  virtual void Home();
  virtual bool AnimateMark(int time);
  virtual void FlushMark();
  virtual int GetPenX() const { return penX_; }
  virtual int GetPenY() const { return penY_; }
  virtual int GetAreaLeft() const { return clip_.left; }
  virtual int GetAreaTop() const { return clip_.top; }
  virtual int GetLineHeight() const { return lineHeight_; }

  // The character step: draws one character at the pen and returns the advance.
  int DrawChar(uint32_t code);
  // A line of plain characters (escapes, '#' and control bytes are not read):
  // the width its ink takes at the main font, shadow included, and drawing it
  // from the pen on, without wrapping; the clip still holds.
  int PlainLineWidth(const std::string& text);
  void DrawPlainLine(const std::string& text);
  void printRuby(int x, int y, int baseWidth, const std::string& ruby);
  void DrawRubyGlyph(int x, int y, uint32_t code);
  void DrawGlyph(int x, int y, int width, int height, const uint8_t* levels, bool markDirty);
  void EraseMark();

  // For callers that measure or inspect.
  const RECT& ClipRect() const { return clip_; }
  size_t ReadOffset() const { return hasText_ ? read_ : 0; }
  bool IsMarkShown() const { return markShown_; }
  bool IsShadow() const { return shadow_; }
  uint32_t Color() const { return colour_; }
  GlyphFont& MainFont() { return mainFont_; }
  GlyphFont& RubyFont() { return rubyFont_; }

 private:
  // What one escape letter or control byte did to the step.
  enum class Escape { Step, Continue, Stop };
  Escape RunEscape(uint8_t letter, bool hooksOn);
  RECT MarkRect() const;
  // The pen's step for a character whose glyph (null for none) the main font just gave.
  int StepOf(uint32_t code, const uint8_t* glyph) const;
  // The characters of a plain line, each once.
  template <typename Each>
  static void ForEachPlainChar(const std::string& text, Each each);
  void UseDestination(CImage* image, const RECT* clip, const char* missing);
  // Writes the glyph's pixels, testing each against clip and image when
  // checked; false when it ran into the image's edge.
  bool Blit(bool checked, uint8_t* bits, int pitch, const RECT& image, int x, int y, int width, int height,
            const uint8_t* levels) const;
  // A pixel blended towards the colour by weight w.
  uint32_t Shade(uint32_t pixel, uint32_t w) const;

  std::string text_;
  bool hasText_ = false;
  size_t read_ = 0;
  LayerList* layerList_ = nullptr;
  Layer* layer_ = nullptr;
  CImage* destination_ = nullptr;
  CImage* background_ = nullptr;
  CImage* mark_ = nullptr;
  CImage* specialGlyphs_ = nullptr;
  RECT clip_;
  uint32_t colour_ = 0;
  int red_ = 0, green_ = 0, blue_ = 0;
  uint32_t packed_ = 0;
  GlyphFont mainFont_;
  GlyphFont rubyFont_;
  int markFrame_ = 0;
  int markTime_ = 0;
  int lineHeight_ = 52;
  int penX_ = 0;
  int penY_ = 0;
  bool replace_ = false;
  bool fixedPitch_ = false;
  bool shadow_ = true;
  bool markShown_ = false;
  TextDrawerHooks* hooks_ = nullptr;
  std::vector<uint8_t> specialLevels_;
};
