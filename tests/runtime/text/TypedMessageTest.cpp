// A whole message typed step by step on the installed fonts into a layer,
// written as a PNG into the build folder to be looked at.
#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "runtime/image/CImage.h"
#include "runtime/base/Clocks.h"
#include "runtime/text/CTextDrawer.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"

namespace {

bool WritePng(const CImage& image, const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, image.Width(), image.Height(), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  for (int y = 0; y < image.Height(); ++y) png_write_row(png, image.GetPixelAddress(0, y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

struct Hooks : TextDrawerHooks {
  CTextDrawer* drawer = nullptr;
  std::vector<std::string> calls;
  void Note(const char* name) {
    calls.push_back(std::string(name) + " line " + std::to_string(drawer->GetPenY() / drawer->GetLineHeight()));
  }
  void tdif_SetInlineFlag() override { Note("inline"); }
  void tdif_WaitVoice() override { Note("voice"); }
  void tdif_InlineWait() override { Note("wait"); }
  void tdif_InlinePause() override { Note("pause"); }
};

TEST(TypedMessage, MessageWithRubyAndEveryEscapeIsTypedIntoALayer) {
  DirtyRectList dirty;
  LayerList list;
  list.SetDirtyRectList(&dirty);
  CImage surface(640, 170, 32), background(640, 170, 32), mark(64, 16, 32), glyphs(220, 22, 32);
  for (int y = 0; y < 170; ++y) {
    RECT row{0, y, 640, y + 1};
    background.FillRect(&row, RGB(20, 30, static_cast<uint8_t>(60 + y / 2)), 255);
  }
  for (int f = 0; f < 4; ++f) {  // a diamond that grows frame by frame
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (std::abs(x - 8) + std::abs(y - 8) <= 2 + f * 2) mark.SetPixel(f * 16 + x, y, RGB(255, 220, 120), 255);
  }
  for (int d = 0; d < 10; ++d)  // special glyphs: d + 1 bars
    for (int k = 0; k <= d && k < 5; ++k)
      for (int y = 2; y < 20; ++y)
        for (int x = 0; x < 3; ++x) glyphs.SetPixel(d * 22 + 2 + k * 4 + x, y, 0, 255);
  Layer layer(&surface);
  ASSERT_TRUE(list.Add(&layer));
  const POINT at{80, 420};
  list.Move(&layer, &at, false);

  CTextDrawer drawer;
  Hooks hooks;
  hooks.drawer = &drawer;
  const RECT clip{20, 8, 620, 162};
  drawer.SetLayer(&list, &layer, &clip);
  drawer.SetInterface(&hooks);
  drawer.SetFontSize(22, 10);
  drawer.SetImages(&background, &mark, false);
  drawer.SetSpecialGlyphImage(&glyphs);
  drawer.SetColor(RGB(255, 255, 255));
  drawer.Clear();
  drawer.SetText(
      "Ｘ\\c春{はる}の夜{よる}、雨{あめ}が降{ふ}る。\\w静{しず}かな\\a街{まち}に──鐘{かね}の音{ね}が響{ひび}く。"
      "\\v\\n「聞{き}こえる？」\\N彼{かの}女{じょ}は\\p微{ほほ}笑{え}んだ。#3#9　ABCｱｲｳ");

  // Typed as the story does: one step whenever the typing counter has run
  // down, the counter set again to the message speed; the clocks are moved
  // by hand here, a tick per pass.
  const uint32_t speed = 3;
  SetClock(frameTick, 0);
  SetClock(typingCounter, 0);
  int steps = 0, wide = 0;
  bool more = true;
  dirty.Reset();
  while (more) {
    if (typingCounter.load() > 0) {
      SetClock(typingCounter, typingCounter.load() - 1);
      SetClock(frameTick, frameTick.load() + 1);
      continue;
    }
    more = drawer.Print(false, true, nullptr, true);
    if (!more) break;
    ++steps;
    SetClock(typingCounter, speed);
    // A step marks a character's cell (with its ruby and the mark) dirty; only the c escape the whole layer.
    ASSERT_FALSE(dirty.IsFull());
    const RECT& b = dirty.Bounds();
    if (dirty.Count() > 0) {
      EXPECT_GE(b.left, at.x);
      EXPECT_LE(b.right, at.x + 640);
      EXPECT_GE(b.top, at.y);
      EXPECT_LE(b.bottom, at.y + 170);
      int area = 0;
      for (int i = 0; i < dirty.Count(); ++i)
        if (dirty.IsValid(i)) area += (dirty.Rect(i).right - dirty.Rect(i).left) * (dirty.Rect(i).bottom - dirty.Rect(i).top);
      if (area > 60 * 60) ++wide;
    }
    dirty.Reset();
    drawer.AnimateMark(static_cast<int>(frameTick.load()));  // the mark goes as soon as typing resumes
  }
  EXPECT_EQ(frameTick.load(), static_cast<uint32_t>(steps) * speed);
  SetClock(frameTick, 0);
  EXPECT_EQ(wide, 1);
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"wait line 0", "inline line 0", "voice line 0", "pause line 2"}));
  EXPECT_GT(steps, 50);
  EXPECT_EQ(drawer.GetPenY(), clip.top + 2 * 32);
  EXPECT_TRUE(drawer.AnimateMark(1000));

  // Nothing outside the text area changed from the background.
  for (int y = 0; y < 170; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) {
        ASSERT_EQ(surface.GetPixelRaw(x, y), background.GetPixelRaw(x, y)) << x << "," << y;
      }
    }
  }
  // The first character was cleared away by the c escape: the area left of the text is background.
  EXPECT_EQ(surface.GetPixelRaw(clip.left + 5, clip.top + 20) >> 24, 255u);
  ASSERT_TRUE(WritePng(surface, std::string(QUILLMO_BINARY_DIR) + "/typed_message.png"));
  list.Remove(&layer);
}

}  // namespace
