// The demo game's generated data as the player reads it: the menus' pictures
// fit their layouts, the music loops without a seam, and every scenario the
// menus name has its script.
#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/image/CImage.h"
#include "runtime/io/FileStream.h"
#include "runtime/io/SystemUtilities.h"
#include "runtime/sound/VorbisDecoder.h"

namespace {

// Ends in a slash, so callers append a relative name such as "sys/mainmenu.png" directly.
// QUILLMO_BINARY_DIR has to be defined by the build as a string.
const std::string kStage = std::string(QUILLMO_BINARY_DIR) + "/demo/stage/";

// Each test probes one file with this and skips when it is absent. Past that probe a missing
// picture, track or script is a failure, not a skip.
bool Staged(const std::string& file) { return FileExists((kStage + file).c_str()); }

// Only the top left corner is written down; the far corner comes from the size of the loaded
// picture, so a redrawn button of another size is checked at its new extent.
struct Corner {
  const char* picture;
  int left, top;
};
const Corner kTitleButtons[8] = {{"mainmenuHanafudaFree.png", 128, 88}, {"mainmenuHanafudaStory.png", 256, 96},
                                 {"mainmenuSystem.png", 480, 48},        {"mainmenuTG.png", 56, 200},
                                 {"mainmenuWallpaper.png", 200, 360},    {"mainmenuStory.png", 360, 320},
                                 {"mainmenuAlbum.png", 544, 200},        {"mainmenuExit.png", 584, 360}};

TEST(DemoTitleScreen, ButtonsMaskAndBackgroundFitTheLayout) {
  if (!Staged("sys/mainmenuMask.png")) GTEST_SKIP() << "built without the demo";
  CImage background, mask;
  ASSERT_TRUE(background.LoadFile(kStage + "sys/mainmenu.png", false));
  ASSERT_TRUE(mask.LoadFile(kStage + "sys/mainmenuMask.png", true));
  EXPECT_EQ(background.Width(), 800);
  EXPECT_EQ(background.Height(), 600);
  ASSERT_EQ(mask.Width(), 800);
  ASSERT_EQ(mask.Height(), 600);
  ASSERT_EQ(mask.BitsPerPixel(), 32);  // a grey mask would lose its alpha

  std::vector<RECT> rects;
  for (const Corner& c : kTitleButtons) {
    SCOPED_TRACE(c.picture);
    CImage button;
    ASSERT_TRUE(button.LoadFile(kStage + "sys/" + c.picture, false));
    // right and bottom lie one past the last pixel: a picture 100 wide at left 128 would give
    // right 228 and cover columns 128 to 227. That is why 800 and 600 themselves are still allowed
    // below.
    const RECT r{c.left, c.top, c.left + button.Width(), c.top + button.Height()};
    EXPECT_LE(r.right, 800);
    EXPECT_LE(r.bottom, 600);
    // Two rectangles are apart when one ends at or before the other's start on either axis, so
    // touching edges pass. Comparing with the earlier buttons only is enough, since each pair is
    // met once.
    for (const RECT& other : rects)  // no point is shared, so each press names one button
      EXPECT_TRUE(r.right <= other.left || other.right <= r.left || r.bottom <= other.top || other.bottom <= r.top);
    rects.push_back(r);
    // Hittable in the middle, not at the rounded corners.
    EXPECT_GE(mask.GetPixelRaw((r.left + r.right) / 2, (r.top + r.bottom) / 2) >> 24, 0x80u);
    // The shift leaves the alpha byte, and 0x80 is the half-way value that divides hit from miss
    // throughout these tests.
    EXPECT_LT(mask.GetPixelRaw(r.left, r.top) >> 24, 0x80u);
    EXPECT_LT(mask.GetPixelRaw(r.right - 1, r.bottom - 1) >> 24, 0x80u);
    // The lit look differs from the plain one painted into the background.
    const uint32_t lit = button.GetPixelRaw(button.Width() / 2, button.Height() / 4);
    // This is the same spot as in the button picture: (left + right) / 2 equals left + width / 2
    // even for odd widths. With left 128 and width 101, (128 + 229) / 2 is 178, which is 128 + 50.
    const uint32_t plain = background.GetPixelRaw((r.left + r.right) / 2, r.top + button.Height() / 4);
    EXPECT_NE(lit, plain);
  }
  // Nowhere outside the buttons can be hit.
  for (int y = 0; y < 600; y += 3)
    for (int x = 0; x < 800; x += 3) {
      const bool inside = std::any_of(rects.begin(), rects.end(), [&](const RECT& r) {
        return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
      });
      if (!inside) {
        ASSERT_LT(mask.GetPixelRaw(x, y) >> 24, 0x80u) << x << "," << y;
      }
    }
}

// Keeps the whole decoded track in memory. Both callbacks return true, so the sink itself gives
// the decoder no cause to stop early, and the tests can expect Exhausted.
class Collect : public PcmSink {
 public:
  bool Continue() override { return true; }
  bool Consume(const int16_t* s, uint32_t bytes) override {
    // The size arrives in bytes while the pointer steps in 16-bit samples, hence the halving: 4096
    // bytes add 2048 samples.
    samples.insert(samples.end(), s, s + bytes / 2);
    return true;
  }
  std::vector<int16_t> samples;
};

TEST(DemoTitleMusic, LoopsSampleExactlyWithoutASeam) {
  if (!Staged("bgm/BGM_23.ogg")) GTEST_SKIP() << "built without the demo";
  // The decoder gets a pointer to this stream, and Decode is passed no stream of its own, so the
  // stream is declared first and thereby outlives the decoder.
  FileStream folder((kStage + "bgm").c_str());
  ASSERT_TRUE(folder.OpenEntry("BGM_23.ogg"));
  VorbisDecoder decoder;
  ASSERT_EQ(decoder.Open(&folder), VorbisDecoder::OpenResult::Ready);
  Collect sink;
  EXPECT_EQ(decoder.Decode(sink), VorbisDecoder::DecodeResult::Exhausted);
  // 32 beats at 84 per minute, 44100 frames a second, two channels.
  ASSERT_EQ(sink.samples.size(), 1008000u * 2);
  const auto& s = sink.samples;
  // n counts frames: frame i holds its two channels at 2 * i and 2 * i + 1. One beat is 44100 * 60
  // / 84 = 31500 frames, and 32 beats make 1008000. The assertion on the size also keeps n - 4410
  // below from wrapping around as an unsigned value.
  const size_t n = s.size() / 2;
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
  EXPECT_GT(peak, 8000);  // clearly audible
  for (int c = 0; c < 2; ++c) {
    // The step from the last sample to the first is no larger than the music's own steps around it.
    int largest = 0;
    // 4410 frames are a tenth of a second. The largest step between neighbouring frames is taken
    // over the last tenth here and the first tenth in the next loop, separately for each channel.
    for (size_t i = n - 4410; i + 1 < n; ++i) largest = std::max(largest, std::abs(s[2 * (i + 1) + c] - s[2 * i + c]));
    for (size_t i = 0; i + 1 < 4410; ++i) largest = std::max(largest, std::abs(s[2 * (i + 1) + c] - s[2 * i + c]));
    // Compares frame n - 1 with frame 0, the pair that meets when the track repeats. The 64 is a
    // small allowance on a 16-bit scale, so a very quiet ending does not demand an exact match.
    EXPECT_LE(std::abs(s[c] - s[2 * (n - 1) + c]), largest + 64) << "channel " << c;
  }
}

// Left and top belong to the rectangle, right and bottom do not. So right - left is the width in
// pixels, and rectangles that share an edge share no point.
bool Inside(const RECT& r, int x, int y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }

struct Item {
  const char* mask;
  RECT rect;
};
// The rectangles, given as left, top, right, bottom, may overlap; only the opaque parts of the
// masks may not. Items 0 and 5 share columns 240 to 287 and rows 360 to 455, where the masks
// decide which one is hit.
const Item kStoryItems[8] = {{"smm0.png", {120, 360, 288, 520}}, {"smm1.png", {264, 80, 440, 280}},
                             {"smm2.png", {128, 200, 288, 352}}, {"smm3.png", {336, 376, 552, 576}},
                             {"smm4.png", {600, 424, 728, 576}}, {"smm5.png", {240, 352, 328, 456}},
                             {"smm6.png", {288, 160, 416, 368}}, {"smm7.png", {16, 392, 112, 552}}};
const RECT kDescriptionArea{468, 156, 732, 332};
struct Look {
  const char* picture;
  RECT rect;
};
// The heights are 18, 18 and 17 pixels, so the last picture has to be one row shorter than the
// others.
const Look kStoryButtons[3] = {{"smStartOver.png", {552, 339, 728, 357}},
                               {"smLoadOver.png", {552, 363, 728, 381}},
                               {"smReturnOver.png", {552, 387, 728, 404}}};

TEST(DemoScenarioMenu, MasksFitTheItemsAndEveryPointNamesOneItemAtMost) {
  if (!Staged("sys/StoryMode.png")) GTEST_SKIP() << "built without the demo";
  CImage background;
  ASSERT_TRUE(background.LoadFile(kStage + "sys/StoryMode.png", false));
  EXPECT_EQ(background.Width(), 800);
  EXPECT_EQ(background.Height(), 600);
  CImage masks[8];
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(kStoryItems[i].mask);
    ASSERT_TRUE(masks[i].LoadFile(kStage + "sys/" + kStoryItems[i].mask, true));
    ASSERT_EQ(masks[i].BitsPerPixel(), 32);
    // The mask is read at positions relative to its rectangle, so the sizes must agree exactly:
    // item 0 needs 288 - 120 = 168 columns and 520 - 360 = 160 rows.
    EXPECT_EQ(masks[i].Width(), kStoryItems[i].rect.right - kStoryItems[i].rect.left);
    EXPECT_EQ(masks[i].Height(), kStoryItems[i].rect.bottom - kStoryItems[i].rect.top);
  }
  int hittable[8] = {};
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      int claims = 0, first = -1;
      for (int i = 0; i < 8; ++i) {
        const RECT& r = kStoryItems[i].rect;
        // Inside has to come first, because it keeps the mask coordinates from going negative or
        // past the rectangle's size. The point 250,400 is read at 130,40 in mask 0 and at 10,48 in
        // mask 5.
        if (Inside(r, x, y) && (masks[i].GetPixelRaw(x - r.left, y - r.top) >> 24) >= 0x80) {
          ++claims;
          if (first < 0) first = i;
        }
      }
      ASSERT_LE(claims, 1) << x << "," << y;  // the drawn boards never overlap
      if (first < 0) continue;
      ++hittable[first];
      // No board reaches into the description or the buttons.
      ASSERT_FALSE(Inside(kDescriptionArea, x, y)) << x << "," << y;
      for (const Look& b : kStoryButtons) ASSERT_FALSE(Inside(b.rect, x, y)) << x << "," << y;
    }
  // The smallest rectangle, item 5, has 88 * 104 = 9152 pixels, so even there about a third must
  // be opaque.
  for (int i = 0; i < 8; ++i) EXPECT_GT(hittable[i], 3000) << "item " << i;  // a board a person can find
}

TEST(DemoScenarioMenu, ButtonLooksAndDescriptionsHaveTheirAreasSizes) {
  if (!Staged("sys/StoryMode.png")) GTEST_SKIP() << "built without the demo";
  CImage background;
  ASSERT_TRUE(background.LoadFile(kStage + "sys/StoryMode.png", false));
  for (const Look& b : kStoryButtons) {
    SCOPED_TRACE(b.picture);
    CImage look;
    ASSERT_TRUE(look.LoadFile(kStage + "sys/" + b.picture, false));
    EXPECT_EQ(look.Width(), b.rect.right - b.rect.left);
    EXPECT_EQ(look.Height(), b.rect.bottom - b.rect.top);
    // Counts pixels whose whole raw value differs from the menu picture at the same place. For a
    // 176 by 18 button, more than 1584 of the 3168 must differ.
    int differing = 0;
    for (int y = 0; y < look.Height(); ++y)
      for (int x = 0; x < look.Width(); ++x)
        differing += look.GetPixelRaw(x, y) != background.GetPixelRaw(b.rect.left + x, b.rect.top + y);
    EXPECT_GT(differing, look.Width() * look.Height() / 2);  // the lit look stands out
  }
  const std::string names[10] = {"smo0.png", "smo1.png", "smo2.png", "smo3.png",      "smo4.png",
                                 "smo5.png", "smo6.png", "smo7.png", "smoSelect.png", "smoDisabled.png"};
  // Holds the sampled pixels of each description seen so far; insert reports false when an equal
  // list is already there. Every second pixel in both directions is taken, so two pictures must
  // differ somewhere on that grid to count as different.
  std::set<std::vector<uint32_t>> seen;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    CImage d;
    ASSERT_TRUE(d.LoadFile(kStage + "sys/" + name, false));
    EXPECT_EQ(d.Width(), kDescriptionArea.right - kDescriptionArea.left);
    EXPECT_EQ(d.Height(), kDescriptionArea.bottom - kDescriptionArea.top);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < d.Height(); y += 2)
      for (int x = 0; x < d.Width(); x += 2) pixels.push_back(d.GetPixelRaw(x, y));
    EXPECT_TRUE(seen.insert(pixels).second) << "the same picture as another description";
  }
}

// Each of the three buttons, plain (on the menu's picture) and lit, has a
// gilt frame along its own edges and its cream caption well inside it; the
// captions once crossed the edges of a plate shared by all three.
TEST(DemoScenarioMenu, EachButtonsCaptionStaysInsideItsOwnFrame) {
  if (!Staged("sys/StoryMode.png")) GTEST_SKIP() << "built without the demo";
  CImage background;
  ASSERT_TRUE(background.LoadFile(kStage + "sys/StoryMode.png", false));
  auto channels = [](uint32_t p) { return std::array<int, 3>{int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)}; };
  // Cream or white lettering: light and nearly grey, unlike the gilt frame
  // and the lit look's warm glow; the lacquer is dark.
  auto isCaption = [&](uint32_t p) {
    // The limits are ratios in whole numbers: blue above four fifths of green, and green above
    // four fifths of red. Cream (240, 230, 200) passes with 1000 > 920 and 1150 > 960; gold (200,
    // 160, 80) fails with 400 against 640.
    const auto [r, g, b] = channels(p);
    return r + g + b > 330 && b * 5 > g * 4 && g * 5 > r * 4;
  };
  // Gilt: warm, and as green as gold is, unlike the vermilion of the lit body.
  auto isFrame = [&](uint32_t p) {
    // Green must exceed three quarters of red. Gold (200, 160, 80) passes with 640 > 600, while a
    // vermilion (220, 70, 40) fails with 280 against 660.
    const auto [r, g, b] = channels(p);
    return r > 110 && g * 4 > r * 3 && r > b + 30;
  };
  for (const Look& button : kStoryButtons) {
    CImage lit;
    ASSERT_TRUE(lit.LoadFile(kStage + "sys/" + button.picture, false));
    // The channel shifts assume 32-bit raw pixels, so both pictures are checked before any colour
    // is judged.
    ASSERT_EQ(lit.BitsPerPixel(), 32);
    ASSERT_EQ(background.BitsPerPixel(), 32);
    const int w = button.rect.right - button.rect.left, h = button.rect.bottom - button.rect.top;
    for (bool plain : {true, false}) {
      SCOPED_TRACE(std::string(button.picture) + (plain ? " plain" : " lit"));
      // Lets the same checks run on both looks: coordinates are relative to the button, and only
      // the plain look needs the offset into the menu picture.
      auto at = [&](int x, int y) {
        return plain ? background.GetPixelRaw(button.rect.left + x, button.rect.top + y) : lit.GetPixelRaw(x, y);
      };
      // The box starts inside out, so the first caption pixel sets all four sides.
      int captionPixels = 0, left = w, top = h, right = -1, bottom = -1;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (isCaption(at(x, y))) {
            ++captionPixels;
            left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
          }
      // Without any caption pixel the untouched box would pass all four margin checks below, so
      // this count is what catches a missing caption.
      EXPECT_GT(captionPixels, 15);
      // For h = 18 the caption must stay within rows 3 to 14, and for w = 176 within columns 9 to
      // 166.
      EXPECT_GE(top, 3);
      EXPECT_LE(bottom, h - 4);
      EXPECT_GE(left, h / 2);
      EXPECT_LE(right, w - 1 - h / 2);
      int framedColumns = 0, columns = 0;
      // The rounded ends, half a height on each side, are left out. A column counts as framed when
      // gilt shows in one of the two top rows and also in one of the two bottom rows. For a 176 by
      // 18 button that is 158 columns, of which more than 142 must be framed.
      for (int x = h / 2; x < w - h / 2; ++x, ++columns)
        framedColumns += (isFrame(at(x, 0)) || isFrame(at(x, 1))) && (isFrame(at(x, h - 1)) || isFrame(at(x, h - 2)));
      EXPECT_GT(framedColumns, columns * 9 / 10);
    }
  }
}

TEST(DemoExtraScenarioMenu, TheLitPictureDiffersOnlyUnderTheButtons) {
  if (!Staged("sys/TGMenuOver.png")) GTEST_SKIP() << "built without the demo";
  CImage plain, lit;
  ASSERT_TRUE(plain.LoadFile(kStage + "sys/TGMenu.png", false));
  ASSERT_TRUE(lit.LoadFile(kStage + "sys/TGMenuOver.png", false));
  ASSERT_EQ(plain.Width(), 800);
  ASSERT_EQ(plain.Height(), 600);
  ASSERT_EQ(lit.Width(), 800);
  ASSERT_EQ(lit.Height(), 600);
  const RECT buttons[4] = {{648, 56, 720, 124}, {648, 210, 720, 278}, {648, 363, 720, 432}, {32, 536, 192, 584}};
  int differing[4] = {};
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const bool differs = plain.GetPixelRaw(x, y) != lit.GetPixelRaw(x, y);
      int inside = -1;
      // The four rectangles do not overlap, so at most one index matches and the order of the
      // search does not matter.
      for (int i = 0; i < 4; ++i)
        if (Inside(buttons[i], x, y)) inside = i;
      if (inside < 0) {
        ASSERT_FALSE(differs) << x << "," << y;
      } else {
        differing[inside] += differs;
      }
    }
  for (int i = 0; i < 4; ++i) {
    const RECT& r = buttons[i];
    // At least a visible share of each button must change: the first is 72 by 68, so more than
    // 1632 of its 4896 pixels.
    EXPECT_GT(differing[i], (r.right - r.left) * (r.bottom - r.top) / 3) << "button " << i;
  }
}

TEST(DemoMenuMusic, EveryMenuThemeIsAudibleAndLong) {
  for (const char* name : {"BGM_05.ogg", "BGM_22.ogg"}) {
    SCOPED_TRACE(name);
    // GTEST_SKIP returns from the whole test, not just from this pass of the loop.
    if (!Staged(std::string("bgm/") + name)) GTEST_SKIP() << "built without the demo";
    FileStream folder((kStage + "bgm").c_str());
    ASSERT_TRUE(folder.OpenEntry(name));
    VorbisDecoder decoder;
    ASSERT_EQ(decoder.Open(&folder), VorbisDecoder::OpenResult::Ready);
    Collect sink;
    EXPECT_EQ(decoder.Decode(sink), VorbisDecoder::DecodeResult::Exhausted);
    // samples counts both channels, hence the factor 2: more than 1323000 values.
    EXPECT_GT(sink.samples.size(), 44100u * 2 * 15);  // at least fifteen seconds before it loops
    int peak = 0;
    for (int16_t v : sink.samples) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 8000);
  }
}

// Every script the menus and the title menu start is there, in Shift-JIS,
// each line a comment, an include or a keyword the script language knows.
TEST(DemoScripts, EveryScenarioTheMenusNameHasItsScript) {
  if (!Staged("scr/test.sc")) GTEST_SKIP() << "built without the demo";
  const std::set<std::string> keywords = {
      "#include", ".HSVfilter", ".chain",   ".debug",     ".deleteVar", ".effect",   ".end",     ".endScroll",
      ".exec",    ".goto",      ".hscroll", ".if",        ".label",     ".message",  ".movie",   ".overlay",
      ".panel",   ".playBGM",   ".playSE",  ".playSE2",   ".playVoice", ".pragma",   ".screen",  ".scroll",
      ".select",  ".set",       ".setGlobal", ".setTimer", ".shakeScreen", ".stage", ".transition", ".vscroll",
      ".wait",    ".waitTimer", ".wscroll"};
  const char* scripts[] = {"test.sc",   "fd_A01.sc", "fd_A02.sc", "fd_A03.sc", "fd_A04.sc", "fd_A05.sc",
                           "fd_A06.sc", "fd_A07.sc", "fd_A08.sc", "tg1.sc",    "tg2.sc",    "tg3.sc",
                           "fd_B01.sc", "fd_A01b.sc", "demo_common.sc"};
  for (const char* name : scripts) {
    SCOPED_TRACE(name);
    // Binary mode keeps the bytes as they are on disk, so the checks below see the real start and
    // line ends of the script.
    std::ifstream in(kStage + "scr/" + name, std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    ASSERT_FALSE(bytes.empty());
    // Such a mark would also become part of the first line and hide its keyword or its semicolon.
    EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");  // no byte-order mark
    std::istringstream lines(bytes);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
      ++number;
      // getline removes only the line feed. A carriage return would remain, so a blank line has to
      // be completely empty to be skipped here.
      if (line.empty() || line[0] == ';') continue;
      // ".wait 30" yields ".wait"; a line without a blank, such as ".end", is taken whole. A line
      // that begins with a blank yields an empty keyword and fails, so commands must start in the
      // first column.
      const std::string keyword = line.substr(0, line.find_first_of(" \t"));
      EXPECT_TRUE(keywords.count(keyword)) << "line " << number << ": " << line;
    }
  }
}

// Every scenario plays a scene of its own: messages, spoken only by the
// story's cast (灯里 and 楓) or the narration, over backgrounds the demo has.
TEST(DemoScripts, EveryScenarioPlaysASceneWithTheStorysCast) {
  if (!Staged("scr/test.sc")) GTEST_SKIP() << "built without the demo";
  // Names are compared byte for byte, so these literals must compile to the same bytes that the
  // scripts contain.
  const std::set<std::string> cast = {"*", "灯里", "楓"};
  // Leaves out test.sc, fd_A01b.sc and demo_common.sc from the list above; these are not held to
  // the cast or to a minimum of messages.
  const char* scripts[] = {"fd_A01.sc", "fd_A02.sc", "fd_A03.sc", "fd_A04.sc", "fd_A05.sc", "fd_A06.sc",
                           "fd_A07.sc", "fd_A08.sc", "tg1.sc",    "tg2.sc",    "tg3.sc",    "fd_B01.sc"};
  for (const char* name : scripts) {
    SCOPED_TRACE(name);
    std::ifstream in(kStage + "scr/" + name, std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string line;
    int messages = 0, stages = 0;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string keyword, a, b, c;
      // Words that are missing leave their strings empty. A .message with fewer than three
      // arguments therefore has an empty speaker, which is not in the cast and fails.
      words >> keyword >> a >> b >> c;
      if (keyword == ".message") {
        ++messages;
        // The speaker as shown: "@" hides the name, "#" shows none.
        const std::string speaker = !c.empty() && (c[0] == '@' || c[0] == '#') ? c.substr(1) : c;
        // One leading mark is dropped before the lookup, so "@楓" is looked up as "楓", while a mark
        // with no name after it fails.
        EXPECT_TRUE(cast.count(speaker)) << "spoken by " << c << ": " << line;
      } else if (keyword == ".stage" && a == "*" && b != "*") {
        // Only a .stage with "*" first and something other than "*" second is counted; its second
        // argument is the background's file name, extension included.
        ++stages;
        EXPECT_TRUE(Staged("bg/" + b)) << line;
      }
    }
    EXPECT_GE(messages, 4);
    EXPECT_GE(stages, 1);
  }
}

// The night panorama is scrolled round and round: its last column runs on
// into its first as any column into the next.
TEST(DemoBackgrounds, ThePanoramaWrapsAroundItsWidthWithoutASeam) {
  if (!Staged("bg/bg_panorama.png")) GTEST_SKIP() << "built without the demo";
  CImage panorama;
  ASSERT_TRUE(panorama.LoadFile(kStage + "bg/bg_panorama.png", false));
  ASSERT_GT(panorama.Width(), 800);
  // Root mean square difference between two columns over the three colour channels. If every
  // channel differs by 5, the result is 5, whatever the height.
  auto step = [&](int a, int b) {
    double sum = 0;
    for (int y = 0; y < panorama.Height(); ++y) {
      const uint32_t p = panorama.GetPixelRaw(a, y), q = panorama.GetPixelRaw(b, y);
      for (int shift = 0; shift < 24; shift += 8) {
        // Converted before subtracting, because the unsigned bytes would wrap around when the
        // second is larger.
        const double d = double((p >> shift) & 0xFF) - double((q >> shift) & 0xFF);
        sum += d * d;
      }
    }
    return std::sqrt(sum / (3.0 * panorama.Height()));
  };
  const int w = panorama.Width();
  double inside = 0;
  // Three neighbouring pairs serve as the measure of ordinary change; for a width of 1600 they
  // start at columns 400, 800 and 1200. The width check above keeps x + 1 within the picture.
  for (int x : {w / 4, w / 2, 3 * w / 4}) inside = std::max(inside, step(x, x + 1));
  // The added 2 leaves room when the sampled columns are identical and inside is 0; with inside at
  // 1.5 the limit is 5.
  EXPECT_LE(step(w - 1, 0), 2 * inside + 2) << "next columns differ by up to " << inside;
}

}  // namespace
