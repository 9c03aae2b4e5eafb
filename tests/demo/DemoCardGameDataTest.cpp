// The demo's card-game data as the card table reads it: every entry the
// table, its panels and the card-game settings load is staged in its archive,
// strips divide into their rows evenly with each row's ink inside it, the
// card sheet has its 13 x 4 cells, number glyphs are as wide as their size,
// the panels hold their buttons and boxes, the settings pictures carry a
// label in every item, and the sounds and music are in the forms the
// player takes. The card-game story challenges the player once and reads
// the result, and no story plays its own music under a match's.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/SjisText.h"
#include "runtime/image/CImage.h"
#include "runtime/io/FileStream.h"
#include "runtime/io/SystemUtilities.h"
#include "runtime/sound/VorbisDecoder.h"
#include "runtime/sound/WaveSound.h"

namespace {

const std::string kStage = std::string(QUILLMO_BINARY_DIR) + "/demo/stage/";

bool Staged(const std::string& file) { return FileExists((kStage + file).c_str()); }
// The demo's first script stands for the whole demo: with it staged, every
// card-game entry must be there too.
bool DemoBuilt() { return Staged("scr/test.sc"); }

uint32_t Alpha(const CImage& i, int x, int y) { return i.GetPixelRaw(x, y) >> 24; }

int Luma(uint32_t argb) { return (((argb >> 16) & 0xFF) * 3 + ((argb >> 8) & 0xFF) * 6 + (argb & 0xFF)) / 10; }

bool Load(CImage& image, const std::string& name, bool alpha = true) {
  return image.LoadFile(kStage + "sys/" + name, alpha);
}

// Every name the table, its panels and the settings overlay load from "sys".
const char* const kSysEntries[] = {
    "card.png", "cards.png", "cardSelect.png", "oyaMark.png", "guide.png", "kpNumbers16.png", "kpNumbers24.png",
    "kpYakuNames.png", "kpNames.png", "kasufudaCount.png", "yakuRed.png", "yakuBlue.png", "month.png",
    "koikoiBG.png", "masknpc.png", "maskplayer.png", "kk_tefuda.png", "kk_bafuda.png", "koikoiPanel.png",
    "kpKOI.png", "kpKOIOver.png", "kpSHOUBU.png", "kpSHOUBUOver.png", "kpKAKUNIN.png", "kpKAKUNINOver.png",
    "kpUP.png", "kpUPOver.png", "kpDOWN.png", "kpDOWNOver.png", "teyakuPanel.png", "teyaku.png",
    "tokutenhyou.png", "tokutenhyou6.png", "panelZoom.png", "oyakime.png", "koikoiConfigBase.png",
    "koikoiConfigBaseGray.png", "radioCheck.png", "radioCheckGray.png", "knob.png", "checkmark.png",
    "checkmark_small.png", "circle.png", "BGMtest.wav", "SEtest.wav", "VOICEtest.wav"};
const char* const kSoundEffects[] = {"A1_06121.WAV", "B9_07096.WAV", "B9_10155.WAV", "B9_15262.WAV", "B9_15264.WAV"};
const char* const kMatchMusic[] = {"hana001.ogg", "hana002.ogg", "hana003.ogg", "hana004.ogg", "hana004l.ogg"};

TEST(DemoCardGame, EveryEntryTheTableLoadsIsStagedUnderItsExactName) {
  if (!DemoBuilt()) GTEST_SKIP() << "built without the demo";
  for (const char* name : kSysEntries) EXPECT_TRUE(Staged(std::string("sys/") + name)) << name;
  for (const char* name : kSoundEffects) EXPECT_TRUE(Staged(std::string("se/") + name)) << name;
  for (const char* name : kMatchMusic) EXPECT_TRUE(Staged(std::string("bgm/") + name)) << name;
}

struct Strip {
  const char* name;
  int rows;
  int width;  // 0: any
};
// Strips of equal rows; the number strips are as wide as their glyph size,
// because the table advances by the strip's width.
const Strip kStrips[] = {{"kpNumbers16.png", 12, 16}, {"kpNumbers24.png", 12, 24}, {"kpYakuNames.png", 12, 0},
                         {"kpNames.png", 12, 0},      {"yakuRed.png", 12, 0},      {"yakuBlue.png", 12, 0},
                         {"month.png", 12, 0},        {"kasufudaCount.png", 24, 0}, {"teyaku.png", 2, 0}};

TEST(DemoCardGame, StripsShareTheirHeightEvenlyAndEachRowHoldsItsOwnInk) {
  if (!DemoBuilt()) GTEST_SKIP() << "built without the demo";
  for (const Strip& s : kStrips) {
    SCOPED_TRACE(s.name);
    CImage strip;
    ASSERT_TRUE(Load(strip, s.name));
    ASSERT_EQ(strip.BitsPerPixel(), 32);
    if (s.width) {
      EXPECT_EQ(strip.Width(), s.width);
    }
    ASSERT_EQ(strip.Height() % s.rows, 0);
    const int rowH = strip.Height() / s.rows;
    std::set<std::vector<uint32_t>> looks;
    for (int r = 0; r < s.rows; ++r) {
      int ink = 0;
      std::vector<uint32_t> look;
      for (int y = 0; y < rowH; ++y)
        for (int x = 0; x < strip.Width(); ++x) {
          const uint32_t a = Alpha(strip, x, r * rowH + y);
          ink += a >= 0x80;
          look.push_back(strip.GetPixelRaw(x, r * rowH + y));
          // Nothing solid on a row's first or last line: a glyph cut by its
          // row, or one reaching into the next, would show there.
          if (y == 0 || y == rowH - 1) {
            EXPECT_LT(a, 0xC0u) << "row " << r << " line " << y << " x " << x;
          }
        }
      EXPECT_GT(ink, 6) << "row " << r << " is empty";
      EXPECT_TRUE(looks.insert(look).second) << "row " << r << " repeats another";
    }
  }
  CImage red, blue;
  ASSERT_TRUE(Load(red, "yakuRed.png"));
  ASSERT_TRUE(Load(blue, "yakuBlue.png"));
  EXPECT_EQ(red.Width(), blue.Width());  // the table sizes both by the red one
  EXPECT_EQ(red.Height(), blue.Height());
}

TEST(DemoCardGame, TheCardSheetHasThirteenByFourCardsWithBackAndShadow) {
  if (!DemoBuilt()) GTEST_SKIP() << "built without the demo";
  CImage sheet, select;
  ASSERT_TRUE(Load(sheet, "card.png"));
  ASSERT_EQ(sheet.Width() % 13, 0);
  ASSERT_EQ(sheet.Height() % 4, 0);
  const int w = sheet.Width() / 13, h = sheet.Height() / 4;
  EXPECT_EQ(w, 50);
  EXPECT_EQ(h, 72);
  ASSERT_TRUE(Load(select, "cardSelect.png"));
  EXPECT_EQ(select.Width(), w);
  EXPECT_EQ(select.Height(), h);
  EXPECT_LT(Alpha(select, w / 2, h / 2), 0x80u);  // a frame: the card shows through
  EXPECT_GE(Alpha(select, 1, h / 2), 0x80u);

  auto cell = [&](int column, int row) {
    std::vector<uint32_t> v;
    for (int y = 0; y < h; y += 2)
      for (int x = 0; x < w; x += 2) v.push_back(sheet.GetPixelRaw(column * w + x, row * h + y));
    return v;
  };
  // Faces and the back: opaque inside, rounded (clear) at the very corner.
  for (int column = 0; column < 13; ++column)
    for (int row = 0; row < 4; ++row) {
      if (column == 12 && row != 0) continue;
      SCOPED_TRACE(std::to_string(column) + "," + std::to_string(row));
      EXPECT_EQ(Alpha(sheet, column * w + w / 2, row * h + h / 2), 0xFFu);
      EXPECT_EQ(Alpha(sheet, column * w + 4, row * h + h / 2), 0xFFu);
      EXPECT_LT(Alpha(sheet, column * w, row * h), 0x40u);
    }
  // The shadow is half dark, never a solid card.
  const uint32_t shadow = Alpha(sheet, 12 * w + w / 2, 3 * h + h / 2);
  EXPECT_GT(shadow, 0x30u);
  EXPECT_LT(shadow, 0xD0u);
  // Every card of a month differs from the others' cards, and the month's
  // bright, animal and ribbon from its chaff (rank 3 is chaff in every month;
  // rank 2 too but in November, rank 1 too in December).
  auto chaff = [](int m, int r) { return r == 3 || (r == 2 && m != 10) || (r == 1 && m == 11); };
  for (int m = 0; m < 12; ++m)
    for (int r = 0; r < 4; ++r) {
      for (int n = m + 1; n < 12; ++n)
        for (int q = 0; q < 4; ++q) EXPECT_NE(cell(m, r), cell(n, q)) << m << "," << r << " vs " << n << "," << q;
      if (!chaff(m, r)) {
        EXPECT_NE(cell(m, r), cell(m, 3)) << m << "," << r;
      }
    }
  EXPECT_NE(cell(12, 0), cell(0, 0));

  CImage small;
  ASSERT_TRUE(Load(small, "cards.png", false));
  ASSERT_EQ(small.Width() % 12, 0);
  ASSERT_EQ(small.Height() % 4, 0);
  // A small card fits a pile row (rows 48 apart, 102 wide for the first few cards).
  EXPECT_LE(small.Height() / 4, 48);
  EXPECT_LE(small.Width() / 12 * 4, 102);
}

TEST(DemoCardGame, TableShadesCoverThePilesAndInstructionsFitTheirStrip) {
  if (!DemoBuilt()) GTEST_SKIP() << "built without the demo";
  CImage bg, npc, player;
  ASSERT_TRUE(Load(bg, "koikoiBG.png", false));
  EXPECT_EQ(bg.Width(), 800);
  EXPECT_EQ(bg.Height(), 600);
  ASSERT_TRUE(Load(npc, "masknpc.png"));
  ASSERT_TRUE(Load(player, "maskplayer.png"));
  // The opponent's shade lies at the top-right, the player's at the bottom-right:
  // each covers its side's four piles (102 wide, small-card high) and name.
  const int npcLeft = 800 - npc.Width(), playerLeft = 800 - player.Width(), playerTop = 600 - player.Height();
  EXPECT_LE(npcLeft, 584);
  EXPECT_GE(npc.Height(), 54 + 36);
  EXPECT_LE(playerLeft, 584);
  EXPECT_LE(playerTop, 470);
  EXPECT_GT(Alpha(npc, 600 - npcLeft, 20), 0x40u);
  EXPECT_GT(Alpha(player, 600 - playerLeft, 520 - playerTop), 0x40u);
  for (const char* name : {"kk_tefuda.png", "kk_bafuda.png"}) {
    SCOPED_TRACE(name);
    CImage strip;
    ASSERT_TRUE(Load(strip, name));
    EXPECT_LE(strip.Width(), 498);
    EXPECT_LE(strip.Height(), 42);
    // Centred in (8, 456)-(506, 498) it stays left of the yaku markers at x 464.
    EXPECT_LE(8 + (506 - strip.Width() - 8) / 2 + strip.Width(), 464);
  }
}

struct Button {
  const char* name;
  int w, h;
};
const Button kButtons[] = {{"kpKOI", 50, 23}, {"kpSHOUBU", 50, 23}, {"kpKAKUNIN", 50, 23}, {"kpUP", 17, 17}, {"kpDOWN", 17, 17}};

TEST(DemoCardGame, PanelsHoldTheirButtonsAndBoxesAndEveryButtonHasItsLitTwin) {
  if (!DemoBuilt()) GTEST_SKIP() << "built without the demo";
  for (const Button& b : kButtons) {
    SCOPED_TRACE(b.name);
    CImage plain, lit;
    ASSERT_TRUE(Load(plain, std::string(b.name) + ".png"));
    ASSERT_TRUE(Load(lit, std::string(b.name) + "Over.png", false));
    EXPECT_EQ(plain.Width(), b.w);
    EXPECT_EQ(plain.Height(), b.h);
    EXPECT_EQ(lit.Width(), b.w);
    EXPECT_EQ(lit.Height(), b.h);
    EXPECT_NE(plain.GetPixelRaw(b.w / 2, b.h / 2) & 0xFFFFFF, lit.GetPixelRaw(b.w / 2, b.h / 2) & 0xFFFFFF);
  }
  struct Need {
    const char* name;
    int minW, minH;  // the panel's furthest point used
  };
  const Need panels[] = {{"koikoiPanel.png", 386, 372},  // the scroll arrows end at x 385, the buttons at y 371
                         {"teyakuPanel.png", 128 + 88, 148},
                         {"tokutenhyou.png", 336, 492},
                         {"tokutenhyou6.png", 336, 492},
                         {"panelZoom.png", 188 + 177, 93 + 72},
                         {"oyakime.png", 450, 432}};
  for (const Need& n : panels) {
    SCOPED_TRACE(n.name);
    CImage p;
    ASSERT_TRUE(Load(p, n.name, false));
    EXPECT_GE(p.Width(), n.minW);
    EXPECT_GE(p.Height(), n.minH);
    EXPECT_LE(p.Width(), 800);
    EXPECT_LE(p.Height(), 600);
  }
  // The score sheets as the panel opens them: the fallback size.
  for (const char* name : {"tokutenhyou.png", "tokutenhyou6.png"}) {
    CImage p;
    ASSERT_TRUE(Load(p, name, false));
    EXPECT_EQ(p.Width(), 336) << name;
    EXPECT_EQ(p.Height(), 492) << name;
  }
}

// The card-game settings items (left, top, right, bottom) with a label of their own.
const RECT kLabelledItems[] = {{34, 142, 185, 176},  {34, 179, 185, 219},  {34, 224, 185, 260},  {291, 184, 404, 219},
                               {291, 225, 404, 261}, {298, 50, 515, 86},   {298, 94, 515, 125},  {711, 66, 772, 87},
                               {711, 128, 772, 149}, {711, 194, 772, 215}, {667, 66, 705, 87},   {667, 128, 705, 149},
                               {667, 194, 705, 215}, {170, 359, 249, 392}, {256, 359, 345, 392}, {170, 410, 248, 442},
                               {258, 410, 345, 442}, {146, 471, 214, 504}, {217, 471, 287, 504}, {291, 471, 365, 504},
                               {170, 526, 247, 555}, {259, 526, 338, 555}, {607, 363, 689, 393}, {697, 363, 778, 393},
                               {607, 414, 689, 446}, {697, 414, 778, 446}, {607, 468, 689, 496}, {697, 468, 778, 496},
                               {547, 541, 651, 598}, {667, 541, 768, 597}};
const RECT kSliders[] = {{544, 92, 787, 124}, {544, 154, 787, 186}, {544, 216, 787, 247}};
const RECT kRuleGroups[] = {{10, 321, 380, 581}, {381, 321, 795, 525}};

TEST(DemoCardGame, SettingsPicturesLabelEveryItemAndTheGreyFormGreysOnlyTheRules) {
  if (!DemoBuilt()) GTEST_SKIP() << "built without the demo";
  CImage base, grey;
  ASSERT_TRUE(Load(base, "koikoiConfigBase.png", false));
  ASSERT_TRUE(Load(grey, "koikoiConfigBaseGray.png", false));
  ASSERT_EQ(base.Width(), 800);
  ASSERT_EQ(base.Height(), 600);
  ASSERT_EQ(grey.Width(), 800);
  ASSERT_EQ(grey.Height(), 600);
  // Pale lettering (and gilt rings) on the dark plates inside each item's hit rectangle.
  for (const RECT& r : kLabelledItems) {
    int pale = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) pale += Luma(base.GetPixelRaw(x, y)) > 130;
    EXPECT_GT(pale, 25) << "no label in " << r.left << "," << r.top;
  }
  // A gilt track under each slider.
  for (const RECT& r : kSliders) {
    int gilt = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) gilt += Luma(base.GetPixelRaw(x, y)) > 110;
    EXPECT_GT(gilt, 200) << "no track in " << r.left << "," << r.top;
  }
  auto inRules = [](int x, int y) {
    for (const RECT& r : kRuleGroups)
      if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) return true;
    return false;
  };
  int differing = 0, ruleLuma = 0, greyLuma = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const uint32_t a = base.GetPixelRaw(x, y) & 0xFFFFFF, b = grey.GetPixelRaw(x, y) & 0xFFFFFF;
      if (!inRules(x, y)) {
        ASSERT_EQ(a, b) << x << "," << y;
        continue;
      }
      differing += a != b;
      ruleLuma += Luma(a);
      greyLuma += Luma(b);
    }
  EXPECT_GT(differing, 50000);
  EXPECT_LT(greyLuma, ruleLuma);  // dimmed as well as greyed
  CImage mark, greyMark;
  ASSERT_TRUE(Load(mark, "radioCheck.png"));
  ASSERT_TRUE(Load(greyMark, "radioCheckGray.png"));
  EXPECT_EQ(mark.Width(), greyMark.Width());
  EXPECT_EQ(mark.Height(), greyMark.Height());
}

TEST(DemoCardGame, SoundEffectsArePlainWaveClipsAndTheMatchMusicIsStereo) {
  if (!DemoBuilt()) GTEST_SKIP() << "built without the demo";
  for (const char* name : kSoundEffects) {
    SCOPED_TRACE(name);
    std::ifstream in(kStage + "se/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string s = bytes.str();
    WaveHeader header;
    ASSERT_GE(s.size(), 44u);
    ASSERT_TRUE(ParseWaveHeader(reinterpret_cast<const uint8_t*>(s.data()), 44, static_cast<uint32_t>(s.size()), &header));
    EXPECT_EQ(header.dataSize, s.size() - 44);
    EXPECT_GT(header.dataSize, header.averageBytesPerSecond / 20);  // longer than a click
  }
  for (const char* name : kMatchMusic) {
    SCOPED_TRACE(name);
    FileStream folder((kStage + "bgm").c_str());
    ASSERT_TRUE(folder.OpenEntry(name));
    VorbisDecoder decoder;
    ASSERT_EQ(decoder.Open(&folder), VorbisDecoder::OpenResult::Ready);
    EXPECT_EQ(decoder.Rate(), 44100);
    EXPECT_EQ(decoder.Channels(), 2);
  }
}

// The card-game story: one challenge, the flag that the match comes from a
// story set before it, and both endings reached by the result.
TEST(DemoCardGame, TheStoryChallengesOnceAndBranchesOnTheResult) {
  if (!DemoBuilt()) GTEST_SKIP() << "built without the demo";
  std::ifstream in(kStage + "scr/fd_B01.sc", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string text = platform::SjisToUtf8(bytes.str());
  std::istringstream lines(text);
  std::string line;
  int execs = 0, flagLine = -1, execLine = -1, ifLine = -1, number = 0;
  std::string target;
  const std::set<std::string> codes = {"yu", "ng", "yz", "ck", "ak", "ao", "as", "md", "mz", "ks", "kj"};
  std::set<std::string> labels;
  while (std::getline(lines, line)) {
    ++number;
    if (line.rfind(".set exitFromKoikoi ", 0) == 0) flagLine = number;
    if (line.rfind(".exec koikoi ", 0) == 0) {
      ++execs;
      execLine = number;
      EXPECT_TRUE(codes.count(line.substr(13))) << line;
    }
    if (line.rfind(".if winner ", 0) == 0) {
      ifLine = number;
      target = line.substr(line.rfind(' ') + 1);
    }
    if (line.rfind(".label ", 0) == 0) labels.insert(line.substr(7));
  }
  EXPECT_EQ(execs, 1);
  EXPECT_GT(execLine, flagLine);
  ASSERT_GT(flagLine, 0);
  EXPECT_GT(ifLine, execLine);
  EXPECT_TRUE(labels.count(target)) << target;
}

// A match plays its own music, which the story's would go on under: every
// story script stops its music before it starts a match. The script is read
// in its lines' order; a script begins with music of unknown kind (a chained
// script goes on with its caller's), so only a stop on the way counts.
TEST(DemoCardGame, NoStoryStartsAMatchWithItsMusicPlaying) {
  if (!DemoBuilt()) GTEST_SKIP() << "built without the demo";
  int matches = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kStage + "scr")) {
    if (entry.path().extension() != ".sc") continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::istringstream lines(platform::SjisToUtf8(bytes.str()));
    std::string line;
    bool playing = true;
    for (int number = 1; std::getline(lines, line); ++number) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream words(line);
      std::string keyword, first;
      words >> keyword >> first;
      // ".playBGM" with no file or the empty word "*" ends the music.
      if (keyword == ".playBGM") playing = !first.empty() && first != "*";
      if (keyword == ".exec" && first == "koikoi") {
        ++matches;
        EXPECT_FALSE(playing) << "line " << number << " starts a match over the story's music";
      }
    }
  }
  EXPECT_GT(matches, 0) << "the demo has a story's match";
}

}  // namespace
