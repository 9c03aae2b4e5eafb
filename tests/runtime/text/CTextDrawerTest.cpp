// Layout, escapes, hooks, pixels and the mark, on synthetic glyphs whose
// boxes are known: at height 22 (ascent 19) a single-byte glyph is 9 x 16,
// a double-byte one 18 x 16, both with origin (1, 17); the ruby font at 10
// (ascent 9) has 6 x 4 double-byte glyphs with origin (1, 7).
#include "runtime/text/CTextDrawer.h"

#include <gtest/gtest.h>

#include "platform/DebugOutput.h"
#include "runtime/image/CImage.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "tests/runtime/text/SyntheticGlyphSource.h"

namespace {

struct HookLog : TextDrawerHooks {
  std::string calls;
  CTextDrawer* drawer = nullptr;
  void Note(const char* name) {
    if (!calls.empty()) calls += ' ';
    calls += name;
    if (drawer) calls += "@" + std::to_string(drawer->GetPenX()) + "," + std::to_string(drawer->GetPenY());
  }
  void tdif_SetInlineFlag() override { Note("inline"); }
  void tdif_WaitVoice() override { Note("voice"); }
  void tdif_InlineWait() override { Note("wait"); }
  void tdif_InlinePause() override { Note("pause"); }
};

// The smallest rectangle around pixels whose alpha is not 0.
RECT Touched(const CImage& image, const RECT& within) {
  RECT r{1 << 30, 1 << 30, -1, -1};
  for (int y = within.top; y < within.bottom; ++y)
    for (int x = within.left; x < within.right; ++x)
      if (image.GetPixelRaw(x, y) >> 24) {
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
      }
  return r;
}

testing::AssertionResult SameRect(const RECT& a, const RECT& b) {
  if (a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << a.left << "," << a.top << "," << a.right << "," << a.bottom
                                     << ") != (" << b.left << "," << b.top << "," << b.right << "," << b.bottom << ")";
}

class TextDrawerTest : public testing::Test {
 protected:
  void SetUp() override {
    image.Create(400, 200, 32);
    drawer = std::make_unique<CTextDrawer>();
    drawer->SetDestination(&image, nullptr);
    drawer->SetInterface(&hooks);
  }
  void TearDown() override { debug_output::SetSink({}); }
  // Number of typing steps until Print reports the end; before each step,
  // the drawer knows whether it is the one that finds the end.
  int Steps(const std::string& text, bool hooksOn = true) {
    drawer->SetText(text);
    int steps = 0;
    for (; steps < 1000; ++steps) {
      const bool atEnd = drawer->IsAtEnd();
      const bool more = drawer->Print(false, false, nullptr, hooksOn);
      EXPECT_EQ(atEnd, !more) << text << " step " << steps;
      if (!more) break;
    }
    return steps;
  }
  SyntheticGlyphs glyphs;
  CImage image;
  HookLog hooks;
  std::unique_ptr<CTextDrawer> drawer;
};

TEST_F(TextDrawerTest, NewDrawerDefaults) {
  EXPECT_EQ(drawer->GetLineHeight(), 52);
  EXPECT_EQ(drawer->Color(), 0xFFFFFFu);
  EXPECT_TRUE(drawer->IsShadow());
  EXPECT_EQ(drawer->MainFont().Height(), 22);
  EXPECT_EQ(drawer->RubyFont().Height(), 10);
  EXPECT_FALSE(drawer->Print(true, true, nullptr, true));  // no text yet
  drawer->SetFontSize(22, 10);
  EXPECT_EQ(drawer->GetLineHeight(), 32);
  drawer->SetLineHeight(40);
  EXPECT_EQ(drawer->GetLineHeight(), 40);
}

TEST_F(TextDrawerTest, EscapesStepsAndHooks) {
  const struct {
    const char* text;
    int steps;
    const char* hooks;
  } cases[] = {
      {"AB", 2, ""},
      {"A\\NB", 2, ""},                       // N goes straight on to the next character
      {"A\\nB", 3, ""},
      {"A\nB", 3, ""},
      {"\\a\\v\\w", 3, "inline voice wait"},
      {"\x07\x0b", 2, "inline voice"},
      {"\\x\r\t\\c", 4, ""},                  // unknown letters and control bytes are steps of their own
      {"#3", 1, ""},
      {"#xA", 2, ""},                         // both bytes dropped, one step
      {"A\\", 1, ""},                         // a trailing backslash ends the text
      {"A#", 1, ""},
      {"\x82", 0, ""},                        // a lead byte without trail byte
      {"\x82\xA0\x82", 1, ""},
      {"A{", 1, ""},                          // an open ruby group at the end
      {"A{ruby", 1, ""},
      {"あ{あ}い", 2, ""},                     // ruby belongs to its base character's step
  };
  for (const auto& c : cases) {
    hooks.calls.clear();
    drawer->Clear();
    EXPECT_EQ(Steps(c.text), c.steps) << c.text;
    EXPECT_EQ(hooks.calls, c.hooks) << c.text;
    EXPECT_FALSE(drawer->Print(false, false, nullptr, true)) << c.text;  // stays at the end
  }
}

TEST_F(TextDrawerTest, HooksOnlyWithTheFlagAndAnObject) {
  EXPECT_EQ(Steps("\\a\\v\\w\\p", false), 4);
  EXPECT_EQ(hooks.calls, "");
  drawer->SetInterface(nullptr);
  EXPECT_EQ(Steps("\\a\\v\\w\\p", true), 4);
  EXPECT_EQ(hooks.calls, "");
}

// What follows a pause or a voice wait waits for the click or the voice.
TEST_F(TextDrawerTest, PauseAndVoiceWaitStopEvenAllAtOnce) {
  hooks.drawer = drawer.get();
  const struct {
    const char* text;
    size_t stop;  // bytes read where the print stops
    const char* hook;
  } cases[] = {
      {"A\\pB", 3, "pause@13,0"},
      {"A\\vB", 3, "voice@13,0"},
      {"A\x0b" "B", 2, "voice@13,0"},
  };
  for (const auto& c : cases) {
    hooks.calls.clear();
    drawer->Clear();
    drawer->SetText(c.text);
    EXPECT_TRUE(drawer->Print(true, true, nullptr, true)) << c.text;
    EXPECT_EQ(hooks.calls, c.hook) << c.text;
    EXPECT_EQ(drawer->ReadOffset(), c.stop) << c.text;
    EXPECT_FALSE(drawer->IsAtEnd()) << c.text;
    EXPECT_FALSE(drawer->Print(true, true, nullptr, true)) << c.text;
    EXPECT_EQ(drawer->GetPenX(), 26) << c.text;
    // Without hooks the same text goes to the end in one call.
    drawer->Clear();
    drawer->SetText(c.text);
    EXPECT_FALSE(drawer->Print(true, true, nullptr, false)) << c.text;
    EXPECT_EQ(drawer->GetPenX(), 26) << c.text;
  }
  // At the text's end nothing is left behind the wait.
  drawer->Clear();
  drawer->SetText("A\\v");
  EXPECT_TRUE(drawer->Print(true, true, nullptr, true));
  EXPECT_TRUE(drawer->IsAtEnd());
}

TEST_F(TextDrawerTest, HooksAreCalledWhereTheTextPlacesThem) {
  hooks.drawer = drawer.get();
  drawer->SetText("あ\\aい\\nう\\vえ\\w");
  EXPECT_TRUE(drawer->Print(true, false, nullptr, true));  // up to the voice wait
  EXPECT_FALSE(drawer->Print(true, false, nullptr, true));
  EXPECT_EQ(hooks.calls, "inline@21,0 voice@21,52 wait@42,52");
}

TEST_F(TextDrawerTest, TypingAMessageStepByStep) {
  hooks.drawer = drawer.get();
  drawer->SetText("漢{かん}字\\aあ\\wい\\Nう\\nえ\\v#1\\pお\\c");
  std::vector<std::pair<int, int>> pens;
  while (drawer->Print(false, true, nullptr, true)) pens.emplace_back(drawer->GetPenX(), drawer->GetPenY());
  const std::vector<std::pair<int, int>> expected{
      {21, 0}, {42, 0}, {42, 0}, {63, 0}, {63, 0}, {84, 0},  // 漢 with its ruby, 字, \a, あ, \w, い
      {21, 52},                                              // \N and う in one step
      {0, 104}, {21, 104}, {21, 104},                        // \n, え, \v
      {42, 104},                                             // #1 without a strip: the geta mark
      {42, 104}, {63, 104}, {0, 0}};                         // \p, お, \c
  EXPECT_EQ(pens, expected);
  EXPECT_EQ(hooks.calls, "inline@42,0 wait@63,0 voice@21,104 pause@42,104");
}

TEST_F(TextDrawerTest, ProportionalAdvancesAndMeasurement) {
  const struct {
    const char* text;
    int advance;
  } cases[] = {
      {"あ", 21},         // 20 (18 rounded up to 4) + 1
      {"A", 13},          // 12 + 1
      {" ", 11},          // blank: half a cell
      {"　", 22},         // blank: a cell
      {"、", 28},         // + 8 after the comma
      {"。", 28},
      {"・", 28},
      {"―", 22},          // bar 0x815C: the full cell, no spacing
      {"─", 22},          // bar 0x849F
      {"――", 44},        // consecutive bars join
      {"あ\\Nい", 21},    // a line break resets the pen, the total keeps counting
  };
  for (const auto& c : cases) {
    drawer->Clear();
    drawer->SetText(c.text);
    int advance = -1;
    drawer->Print(true, false, &advance, false);
    EXPECT_EQ(advance, c.text == std::string("あ\\Nい") ? 42 : c.advance) << c.text;
    if (c.text != std::string("あ\\Nい")) {
      EXPECT_EQ(drawer->GetPenX(), c.advance) << c.text;
    }
  }
  // Typing mode reports the step's own advance.
  drawer->Clear();
  drawer->SetText("あA");
  int advance = -1;
  EXPECT_TRUE(drawer->Print(false, false, &advance, false));
  EXPECT_EQ(advance, 21);
  EXPECT_TRUE(drawer->Print(false, false, &advance, false));
  EXPECT_EQ(advance, 13);
  EXPECT_FALSE(drawer->Print(false, false, &advance, false));
  EXPECT_EQ(advance, 0);
}

TEST_F(TextDrawerTest, APlainLineIsMeasuredAsItIsDrawnAndNeverWraps) {
  const struct {
    const char* text;
    int width;  // without the shadow
  } cases[] = {
      {"あA", 34},      // 21 + 13
      {"A、", 41},      // the comma's spacing counts as in the text
      {"\\n#1", 52},  // escapes and '#' are plain characters here
      {"A\nB", 26},     // a control byte is passed over
      {"", 0},
  };
  for (const auto& c : cases) {
    for (bool shadow : {false, true}) {
      drawer->SetShadow(shadow);
      EXPECT_EQ(drawer->PlainLineWidth(c.text), c.width + (shadow && c.width > 0 ? 2 : 0)) << c.text << shadow;
    }
  }
  // Drawn from the pen to the clip's right edge and past it, on one line.
  const RECT clip{10, 0, 60, 100};
  drawer->SetDestination(&image, &clip);
  drawer->SetShadow(false);
  drawer->SetPen(10, 0);
  drawer->DrawPlainLine("AAAAAA");
  EXPECT_EQ(drawer->GetPenX(), 10 + 6 * 13);
  EXPECT_EQ(drawer->GetPenY(), 0);
  const RECT ink = Touched(image, RECT{0, 0, 400, 200});
  EXPECT_LE(ink.right, 60);
  EXPECT_LT(ink.bottom, drawer->GetLineHeight());  // nothing on a second line
}

TEST_F(TextDrawerTest, FixedPitchTakesWholeCells) {
  drawer->SetFlag(true);
  drawer->SetText("Aあ A");
  EXPECT_FALSE(drawer->Print(true, false, nullptr, false));
  EXPECT_EQ(drawer->GetPenX(), 11 + 22 + 11 + 11);
  // The glyph itself sits at its origin x inside the cell.
  const RECT first = Touched(image, {0, 0, 11, 60});
  EXPECT_EQ(first.left, 1);
}

TEST_F(TextDrawerTest, GlyphPlacementAndBaseline) {
  drawer->SetShadow(false);
  RECT clip{30, 20, 300, 150};
  drawer->SetDestination(&image, &clip);
  drawer->SetText("あ");
  drawer->Print(true, false, nullptr, false);
  // y = top + ruby size + ascent - origin y = 20 + 10 + 19 - 17
  EXPECT_TRUE(SameRect(Touched(image, {0, 0, 400, 200}), RECT{30, 32, 48, 48}));
  drawer->SetShadow(true);
  image.Clear();
  drawer->Home();
  drawer->SetText("あ");
  drawer->Print(true, false, nullptr, false);
  EXPECT_TRUE(SameRect(Touched(image, {0, 0, 400, 200}), RECT{30, 32, 50, 50}));
}

TEST_F(TextDrawerTest, LineStartRule) {
  // clip right 200, size 22, shadow on: hard limit 177, soft limit 155
  RECT clip{0, 0, 200, 200};
  drawer->SetDestination(&image, &clip);
  const struct {
    int pen;
    const char* text;
    bool rule;
    bool wraps;
  } cases[] = {
      {155, "あ", true, false}, {156, "あ", true, true},  {156, "。", true, false}, {176, "、", true, false},
      {177, "。", true, true},  {156, "あ", false, false}, {176, "あ", false, false}, {177, "あ", false, true},
      {160, "？", true, false}, {160, "」", true, false},  {160, "・", true, true},
  };
  for (const auto& c : cases) {
    drawer->Home();
    drawer->SetPen(c.pen, 0);
    drawer->SetText(c.text);
    drawer->Print(false, c.rule, nullptr, false);
    EXPECT_EQ(drawer->GetPenY(), c.wraps ? 52 : 0) << c.pen << " " << c.text << " " << c.rule;
  }
}

TEST_F(TextDrawerTest, NoDestinationUsesLimitsOf800) {
  CTextDrawer plain;
  plain.SetText("ああああああああああああああああああああああああああああああああああああああああ");  // 40
  plain.Print(true, true, nullptr, false);
  EXPECT_EQ(plain.GetPenY(), 52);  // wrapped once at x 800
}

TEST_F(TextDrawerTest, RubyIsCentredAndKeptInsideTheArea) {
  std::vector<std::string> lines;
  debug_output::SetSink([&](const std::string& l) { lines.push_back(l); });
  drawer->SetShadow(false);
  RECT clip{50, 0, 300, 100};
  drawer->SetDestination(&image, &clip);
  const struct {
    int pen;
    const char* text;
    int rubyLeft;  // first ruby pixel: start + origin x 1
  } cases[] = {
      {100, "漢{か}", 100 + 5 + 1},   // base 20, ruby 10: offset 5
      {100, "漢{かん}", 100 + 1},     // ruby as wide as the base
      {100, "漢{かんじ}", 95 + 1},    // wider: offset -5
      {50, "漢{かんじ}", 50 + 1},     // at the area's left edge it starts at the base's left edge
      {52, "漢{かんじ}", 50 + 1},
      {278, "漢{かんじ}", 270 + 1},   // at the right edge it ends at the clip's right edge
  };
  for (const auto& c : cases) {
    image.Clear();
    drawer->SetPen(c.pen, 0);
    drawer->SetText(c.text);
    drawer->Print(false, false, nullptr, false);
    const RECT band = Touched(image, {0, 0, 400, 10});
    EXPECT_EQ(band.left, c.rubyLeft) << c.pen << " " << c.text;
    EXPECT_EQ(band.top, 2) << c.text;  // ruby ascent 9 - origin y 7
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "CTextDrawer::printRuby( 278, 0, \"かんじ\" ) is called.\n");
}

TEST_F(TextDrawerTest, RubyGroupReading) {
  std::vector<std::string> rubies;
  debug_output::SetSink([&](const std::string& l) {
    if (l.rfind("CTextDrawer::printRuby", 0) == 0) rubies.push_back(l.substr(l.find('"')));
  });
  const struct {
    const char* text;
    std::vector<std::string> rubies;
    int characters;  // characters drawn as base text
  } cases[] = {
      {"{a}", {}, 3},                             // a brace opening the text is a character
      {"\\n{a}", {}, 3},                          // so is one after an escape
      {"漢{\x83\x7D}", {"\"\x83\x7D\" ) is called.\n"}, 1},  // a trail byte '}' does not close the group
      {"漢{AB", {"\"AB\" ) is called.\n"}, 1},   // unclosed: to the end
      {"漢{\x83", {"\"\" ) is called.\n"}, 1},   // lead byte at the end is dropped
  };
  for (const auto& c : cases) {
    rubies.clear();
    drawer->Clear();
    drawer->SetFlag(true);  // every character advances one cell
    drawer->SetText(c.text);
    while (drawer->Print(false, false, nullptr, false)) {
    }
    EXPECT_EQ(rubies, c.rubies) << c.text;
    EXPECT_EQ(drawer->GetPenX(), c.characters * (c.characters == 1 ? 22 : 11)) << c.text;
  }
}

TEST_F(TextDrawerTest, SpecialGlyphs) {
  drawer->SetShadow(false);
  CImage strip(88, 22, 32);  // four cells of 22
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 22; ++x) strip.SetPixel(66 + x, y, 0, x < 11 ? 255 : 2);  // cell 3: left half opaque
  drawer->SetSpecialGlyphImage(&strip);
  drawer->SetText("#3");
  drawer->Print(true, false, nullptr, false);
  EXPECT_EQ(drawer->GetPenX(), 22);
  EXPECT_TRUE(SameRect(Touched(image, {0, 0, 400, 200}), RECT{0, 10, 22, 32}));
  EXPECT_EQ(image.GetPixelRaw(0, 10), 0xFFFFFFFFu);  // alpha 255 counts as level 4
  const uint32_t half = image.GetPixelRaw(21, 31);     // alpha 2: level 2 blended onto black
  EXPECT_EQ(half & 0xFF, (255u * 184) >> 8);
  // Beyond the strip, without a strip, or from a strip of another depth: the geta mark.
  glyphs.source.glyphs[0x81AC] = SyntheticGlyphSource::Box(5, 5, 0, 19, 22);
  CImage grey(88, 22, 8);
  for (CImage* s : {&strip, static_cast<CImage*>(nullptr), &grey}) {
    drawer->SetSpecialGlyphImage(s);
    image.Clear();
    drawer->Home();
    drawer->SetText(s == &strip ? "#4" : "#0");
    drawer->Print(true, false, nullptr, false);
    EXPECT_TRUE(SameRect(Touched(image, {0, 0, 400, 200}), RECT{0, 10, 5, 15}));
  }
}

TEST_F(TextDrawerTest, SpecialGlyphWithFontSizeZeroIsTheGetaMark) {
  CImage strip(88, 22, 32);
  drawer->SetSpecialGlyphImage(&strip);
  drawer->SetFontSize(0, 0);
  drawer->SetText("#1#2");
  EXPECT_FALSE(drawer->Print(true, false, nullptr, false));
}

struct PixelCase {
  bool replace;
  bool shadow;
  uint8_t level;
  uint32_t pixel;   // at (10, 10)
  uint32_t shadowPixel;  // at (12, 12)
};

TEST_F(TextDrawerTest, GlyphPixelsByLevelModeAndShadow) {
  const uint32_t ground = 0xFF404040;  // opaque grey
  // colour: red 0xFF, green 0x80, blue 0x00
  const PixelCase cases[] = {
      {false, true, 4, 0xFFFF8000, 0xFF000000},
      {false, true, 3, 0xFF000000 | (((64 * 31 + 255 * 224) >> 8) << 16) | (((64 * 31 + 128 * 224) >> 8) << 8) | ((64 * 31) >> 8), 0xFF000000},
      {false, true, 2, 0xFF000000 | (((64 * 71 + 255 * 184) >> 8) << 16) | (((64 * 71 + 128 * 184) >> 8) << 8) | ((64 * 71) >> 8), 0xFF000000},
      {false, true, 1, 0xFF000000 | (((64 * 103 + 255 * 152) >> 8) << 16) | (((64 * 103 + 128 * 152) >> 8) << 8) | ((64 * 103) >> 8), ground},
      {false, false, 4, 0xFFFF8000, ground},
      {true, true, 4, 0xFFFF8000, 0xFF000000},
      {true, true, 2, 0xB8FF8000, 0xB8000000},
      {true, true, 1, 0x98FF8000, 0x98000000},
      {true, false, 3, 0xE0FF8000, ground},
      {false, true, 0, ground, ground},
      {false, true, 9, 0xFFFF8000, 0xFF000000},  // beyond the table: as level 4
  };
  drawer->SetColor(0x0080FF);
  for (const auto& c : cases) {
    image.ClearToColor(0x404040);
    drawer->SetImages(nullptr, nullptr, c.replace);
    drawer->SetShadow(c.shadow);
    const uint8_t levels[4] = {c.level, 0, 0, 0};
    drawer->DrawGlyph(10, 10, 4, 1, levels, false);
    EXPECT_EQ(image.GetPixelRaw(10, 10), c.pixel) << c.replace << c.shadow << int(c.level);
    EXPECT_EQ(image.GetPixelRaw(12, 12), c.shadowPixel) << c.replace << c.shadow << int(c.level);
    EXPECT_EQ(image.GetPixelRaw(11, 10), ground);
  }
}

TEST_F(TextDrawerTest, GlyphLiesOverItsOwnShadow) {
  image.ClearToColor(0x404040);
  const uint8_t levels[4 * 3] = {4, 4, 4, 0, 4, 4, 4, 0, 4, 4, 4, 0};
  drawer->DrawGlyph(0, 0, 4, 3, levels, false);
  EXPECT_EQ(image.GetPixelRaw(2, 2), 0xFFFFFFFFu);  // glyph, though the shadow of (0, 0) falls there
  EXPECT_EQ(image.GetPixelRaw(4, 4), 0xFF000000u);
  EXPECT_EQ(image.GetPixelRaw(3, 0), 0xFF404040u);
}

TEST_F(TextDrawerTest, Clipping) {
  const uint8_t levels[8 * 4] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
                                 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
  RECT clip{10, 10, 20, 20};
  drawer->SetDestination(&image, &clip);
  drawer->DrawGlyph(16, 17, 8, 4, levels, false);  // crosses right and bottom, shadow included
  EXPECT_TRUE(SameRect(Touched(image, {0, 0, 400, 200}), RECT{16, 17, 20, 20}));
  image.Clear();
  drawer->DrawGlyph(0, 0, 8, 4, levels, false);  // shadow ends at (10, 6): outside
  drawer->DrawGlyph(20, 10, 8, 4, levels, false);
  EXPECT_EQ(Touched(image, {0, 0, 400, 200}).right, -1);
  drawer->DrawGlyph(2, 6, 8, 4, levels, false);  // only its shadow corner reaches the clip
  EXPECT_TRUE(SameRect(Touched(image, {0, 0, 400, 200}), RECT{10, 10, 12, 12}));
  EXPECT_EQ(image.GetPixelRaw(10, 10), 0xFF000000u);
}

TEST_F(TextDrawerTest, ClipLargerThanTheImageNeverWritesOutside) {
  CImage small(20, 10, 32);
  RECT clip{0, 0, 1000, 1000};
  drawer->SetDestination(&small, &clip);
  drawer->SetText("ああああ\\nああ");
  EXPECT_FALSE(drawer->Print(true, false, nullptr, false));
  const uint8_t levels[4] = {4, 4, 4, 4};
  drawer->DrawGlyph(-5, -5, 4, 1, levels, false);
  drawer->SetShadow(false);
  small.Clear();
  drawer->DrawGlyph(18, 9, 4, 1, levels, false);
  EXPECT_EQ(small.GetPixelRaw(18, 9), 0xFFFFFFFFu);  // written up to the edge, then the blit ends
  EXPECT_EQ(small.GetPixelRaw(19, 9), 0xFFFFFFFFu);
}

TEST_F(TextDrawerTest, NoDestinationDrawsNothing) {
  std::vector<std::string> lines;
  debug_output::SetSink([&](const std::string& l) { lines.push_back(l); });
  Layer empty;
  LayerList list;
  drawer->SetLayer(&list, &empty, nullptr);
  EXPECT_TRUE(SameRect(drawer->ClipRect(), RECT{}));
  drawer->SetDestination(nullptr, nullptr);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "CTextDrawer::SetLayer() : in_layer にイメージが設定されていません.\n");
  EXPECT_EQ(lines[1], "CTextDrawer::SetDestination() : in_dest == NULL です.\n");
  drawer->SetText("あいう");
  EXPECT_FALSE(drawer->Print(true, true, nullptr, true));
  EXPECT_FALSE(drawer->AnimateMark(0));
  drawer->Clear();
}

TEST_F(TextDrawerTest, LayerDestinationMarksGlyphRectanglesDirty) {
  DirtyRectList dirty;
  LayerList list;
  list.SetDirtyRectList(&dirty);
  CImage surface(300, 100, 32), alternate(300, 100, 32);
  Layer layer(&surface);
  ASSERT_TRUE(list.Add(&layer));
  const POINT at{100, 200};
  list.Move(&layer, &at, false);
  layer.overrideImage = &alternate;  // an alternate image is drawn into instead
  RECT clip{10, 5, 290, 95};
  drawer->SetLayer(&list, &layer, &clip);
  EXPECT_EQ(drawer->GetPenX(), 10);
  EXPECT_EQ(drawer->GetPenY(), 5);
  dirty.Reset();
  drawer->SetText("あ");
  drawer->Print(true, false, nullptr, false);
  EXPECT_EQ(dirty.Count(), 1);
  EXPECT_TRUE(SameRect(dirty.Rect(0), RECT{110, 217, 110 + 22, 217 + 18}));
  EXPECT_NE(Touched(alternate, {0, 0, 300, 100}).right, -1);
  EXPECT_EQ(Touched(surface, {0, 0, 300, 100}).right, -1);
  dirty.Reset();
  drawer->Clear();
  EXPECT_TRUE(SameRect(dirty.Bounds(), RECT{100, 200, 400, 300}));
  // A glyph that runs off the image stops there and marks nothing.
  const RECT wide{0, 0, 1000, 1000};
  drawer->SetLayer(&list, &layer, &wide);
  drawer->SetShadow(false);
  dirty.Reset();
  const uint8_t levels[4] = {4, 4, 4, 4};
  drawer->DrawGlyph(298, 50, 4, 1, levels, true);
  EXPECT_EQ(dirty.Count(), 0);
  EXPECT_EQ(alternate.GetPixelRaw(299, 50), 0xFFFFFFFFu);
  drawer->DrawGlyph(200, 50, 4, 1, levels, true);
  EXPECT_EQ(dirty.Count(), 1);
  list.Remove(&layer);
}

TEST_F(TextDrawerTest, PageWaitMarkAnimatesAndIsErased) {
  CImage mark(24, 8, 32);  // three 8 x 8 frames, red, green, blue
  for (int f = 0; f < 3; ++f) {
    RECT r{f * 8, 0, f * 8 + 8, 8};
    mark.FillRect(&r, f == 0 ? 0x0000FF : f == 1 ? 0x00FF00 : 0xFF0000, 255);
  }
  CImage background(400, 200, 32);
  background.ClearToColor(0x202020);
  drawer->SetImages(&background, &mark, false);
  drawer->Clear();
  drawer->SetText("あ");
  drawer->Print(true, false, nullptr, false);
  // square at ((21 + 5) rounded down to even, 0 + 52 - 8 + 2)
  const int mx = 26, my = 46;
  // alpha 255 blended over 0x20 lands one below the source
  auto frameShown = [&]() { return image.GetPixel(mx + 3, my + 3) & 0xFFFFFF; };
  EXPECT_TRUE(drawer->AnimateMark(0));
  EXPECT_EQ(frameShown(), 0x0000FEu);
  EXPECT_FALSE(drawer->AnimateMark(5));
  EXPECT_EQ(frameShown(), 0x0000FEu);
  EXPECT_TRUE(drawer->AnimateMark(12));
  EXPECT_EQ(frameShown(), 0x00FE00u);
  EXPECT_TRUE(drawer->AnimateMark(2));  // a clock that went back by 10 counts too
  EXPECT_EQ(frameShown(), 0xFE0000u);
  EXPECT_TRUE(drawer->AnimateMark(20));
  EXPECT_EQ(frameShown(), 0x0000FEu);  // round again
  EXPECT_TRUE(drawer->IsMarkShown());
  drawer->SetText("い");
  drawer->Print(false, false, nullptr, false);  // printing resumes: the mark goes
  EXPECT_FALSE(drawer->IsMarkShown());
  EXPECT_EQ(image.GetPixel(mx + 3, my + 3) & 0xFFFFFF, 0x202020u);
  // Without a background the square becomes opaque black.
  drawer->SetImages(nullptr, &mark, false);
  EXPECT_TRUE(drawer->AnimateMark(100));
  drawer->FlushMark();
  const int mx2 = (42 + 5) & ~1;
  EXPECT_EQ(image.GetPixelRaw(mx2 + 3, my + 3), 0xFF000000u);
}

TEST_F(TextDrawerTest, SkipPauses) {
  const std::string text = "あ\\pい\\pう\\pえ";
  const struct {
    int count;
    size_t offset;
  } cases[] = {{0, 0}, {-1, 0}, {1, 4}, {2, 8}, {3, 12}, {4, 14}};
  for (const auto& c : cases) {
    drawer->SetText(text);
    drawer->SkipPauses(c.count);
    EXPECT_EQ(drawer->ReadOffset(), c.offset) << c.count;
  }
  drawer->SetText("\\\\p\x81\\p\\p");  // an escaped backslash and a trail byte '\' are no pause
  drawer->SkipPauses(1);
  EXPECT_EQ(drawer->ReadOffset(), 8u);
  EXPECT_EQ(drawer->GetPenX(), 0);
  EXPECT_EQ(Touched(image, {0, 0, 400, 200}).right, -1);
}

TEST_F(TextDrawerTest, ClearRestoresTheBackgroundAndHomes) {
  CImage background(400, 200, 32);
  background.ClearToColor(0x123456);
  RECT clip{7, 9, 390, 190};
  drawer->SetDestination(&image, &clip);
  drawer->SetImages(&background, nullptr, false);
  drawer->SetText("あい\\nう");
  drawer->Print(true, false, nullptr, false);
  drawer->Clear();
  EXPECT_EQ(drawer->GetPenX(), 7);
  EXPECT_EQ(drawer->GetPenY(), 9);
  EXPECT_EQ(image.GetPixel(20, 40), 0xFF123456u);
  drawer->SetImages(nullptr, nullptr, true);
  drawer->Clear();
  EXPECT_EQ(image.GetPixelRaw(20, 40), 0u);
  // The c escape does the same in the middle of a text.
  drawer->SetText("あ\\cい");
  EXPECT_FALSE(drawer->Print(true, false, nullptr, false));
  EXPECT_EQ(drawer->GetPenX(), 7 + 21);
}

TEST_F(TextDrawerTest, FontChangesReachBothFonts) {
  glyphs.source.opened.clear();
  drawer->SetFontName("IPAGothic", nullptr);
  drawer->SetFontName(nullptr, "IPAMincho");
  ASSERT_EQ(glyphs.source.opened.size(), 2u);
  EXPECT_EQ(drawer->MainFont().FaceName(), "IPAGothic");
  EXPECT_EQ(drawer->RubyFont().FaceName(), "IPAMincho");
  drawer->SetFontSize(30, 12);
  EXPECT_EQ(drawer->MainFont().FaceName(), "IPAGothic");
  EXPECT_EQ(drawer->MainFont().Height(), 30);
  EXPECT_EQ(drawer->RubyFont().Height(), 12);
  EXPECT_EQ(drawer->GetLineHeight(), 42);
}

}  // namespace
