// A seeded match played in the card-game scene by clicks, with the whole
// frame on screen compared after the deal and at each score sheet against a
// picture painted by hand from the game's state and the table's places as
// the rules give them: hands, field slots, deck, captured-pile boxes, names,
// scores, dealer mark, month, instruction strip and the score sheet. Every
// card, glyph and row of the fixture is a flat colour of its own, so a card
// or a pile at a wrong place, a side's cards in the other's boxes, a face
// shown for a back or a lost shadow all change the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "koikoi/game/KoikoiStates.h"
#include "koikoi/view/PanelTokutenhyou.h"
#include "koikoi/view/SceneKoikoi.h"
#include "runtime/scene/SceneDriver.h"
#include "tests/koikoi/view/KoikoiSceneWorld.h"
#include "tests/koikoi/view/KoikoiStandIns.h"
#include "tests/koikoi/view/ScriptedPlayer.h"

namespace {

using koikoi_view_test::KoikoiSceneWorld;
using koikoi_view_test::ScriptedPlayer;
using koikoi_view_test::StandInScene;

constexpr int kOpponent = 2;

// The table's places.
constexpr POINT kField[16] = {{80, 216},  {136, 216}, {272, 216}, {328, 216}, {80, 300},  {136, 300},
                              {272, 300}, {328, 300}, {24, 216},  {384, 216}, {24, 300},  {384, 300},
                              {-32, 216}, {440, 216}, {-32, 300}, {440, 300}};
POINT HandPlace(int who, int i) { return {8 + 56 * i, who == 0 ? 512 : 2}; }
constexpr POINT kDeck{204, 258};
// Captured piles by side and kind (bright, animal, ribbon, chaff); each row fits 102 pixels.
constexpr POINT kPiles[2][4] = {{{590, 499}, {696, 499}, {590, 547}, {696, 547}},
                                {{590, 6}, {696, 6}, {590, 54}, {696, 54}}};
constexpr int kPileLimit = 102;
constexpr POINT kMonthPlace{180, 160};
constexpr POINT kNamePlace[2] = {{584, 470}, {584, 104}};
// The total score in its 80 x 15 box, its unit's right edge on the box's.
constexpr POINT kScoreBox[2] = {{696, 470}, {696, 104}};
constexpr POINT kDealerMark[2] = {{24, 406}, {24, 154}};
// The score sheet (336 x 492, centred): names, one row a month, the totals.
constexpr POINT kSheet{(800 - 336) / 2, (600 - 492) / 2};
constexpr POINT kSheetNames[2] = {{88, 8}, {216, 8}};
constexpr int kSheetScoreX[2] = {79, 207};
constexpr int kSheetFirstRow = 41, kSheetRowPitch = 32, kSheetTotal = 425;
constexpr RECT kSheetOk{143, 457, 143 + 50, 457 + 23};

// The fixture's sizes.
constexpr int kCardW = 50, kCardH = 72;
constexpr int kSmallW = 24, kSmallH = 36;
constexpr int kGlyph = 24;
constexpr int kNameW = 100, kNameH = 16;
constexpr int kMonthW = 60, kMonthH = 16;
constexpr int kChaffW = 20, kChaffH = 12;
constexpr int kStripW = 400, kStripH = 34, kStripClear = 20;
constexpr int kMarkSize = 20;

// The fixture's colours, ten steps or more apart.
constexpr COLORREF kBackground = RGB(0, 80, 0);
constexpr COLORREF kBack = RGB(200, 30, 30);
constexpr COLORREF kShadow = RGB(5, 5, 5);
constexpr COLORREF kDealer = RGB(255, 255, 0);
constexpr COLORREF kStrip = RGB(90, 40, 160);
// The score sheet's stand-ins for its missing pictures: the sheet and its OK look.
constexpr COLORREF kSheetStandIn = RGB(0, 0, 255);
constexpr COLORREF kOkStandIn = RGB(255, 0, 0);
COLORREF FaceColour(int month, int rank) { return RGB(20 * month, 10 + 60 * rank, 120); }
COLORREF SmallColour(int month, int rank) { return RGB(15 * month + 5, 200 - 40 * rank, 60); }
COLORREF GlyphColour(int glyph) { return RGB(250, 10 + 20 * glyph, 10); }
COLORREF NameColour(int row) { return RGB(10 + 20 * row, 250, 100); }
COLORREF MonthColour(int month) { return RGB(100, 10 + 20 * month, 250); }
COLORREF ChaffColour(int count) { return RGB(250, 250, 5 + 10 * count); }

void Fill(CImage& image, int x, int y, int w, int h, COLORREF colour) {
  const RECT r{std::max(x, 0), std::max(y, 0), std::min(x + w, image.Width()), std::min(y + h, image.Height())};
  if (r.left < r.right && r.top < r.bottom) image.FillRect(&r, colour, 255);
}

std::unique_ptr<CImage> Flat(int w, int h, COLORREF colour, int alpha = 255) {
  auto image = std::make_unique<CImage>(w, h, 32);
  image->Clear();
  const RECT r{0, 0, w, h};
  if (alpha > 0) image->FillRect(&r, colour, alpha);
  return image;
}

// A strip of rows, row r in colour(r).
template <typename Colour>
std::unique_ptr<CImage> Rows(int w, int h, int rows, Colour colour) {
  auto image = std::make_unique<CImage>(w, h * rows, 32);
  for (int r = 0; r < rows; ++r) Fill(*image, 0, r * h, w, h, colour(r));
  return image;
}

// Equal colours within the rounding of blending an opaque picture twice
// (into the table, the table into the frame): a few steps at most.
bool Close(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d < -4 || d > 4) return false;
  }
  return true;
}

// The step between overlapped cards of width w so that n fit in limit.
int Step(int n, int w, int limit) {
  if (n <= 1) return w;
  const int overlap = (w * n - limit) / (n - 1);
  if (overlap < 0) return w;
  int step = w - overlap;
  if ((n - 1) * step + w > limit) --step;
  return step;
}

class SceneKoikoiFrameTest : public ::testing::Test {
 protected:
  SceneKoikoiFrameTest() : world(20261219) {
    // Thirteen columns by four rows of flat cards; column 12 holds the back
    // (row 0) and the shadow (row 3).
    CImage cards(13 * kCardW, 4 * kCardH, 32);
    cards.Clear();
    for (int month = 1; month <= 12; ++month)
      for (int rank = 0; rank < 4; ++rank)
        Fill(cards, (month - 1) * kCardW, rank * kCardH, kCardW, kCardH, FaceColour(month, rank));
    Fill(cards, 12 * kCardW, 0, kCardW, kCardH, kBack);
    Fill(cards, 12 * kCardW, 3 * kCardH, kCardW, kCardH, kShadow);
    world.WritePicture("card.png", cards);
    CImage small(12 * kSmallW, 4 * kSmallH, 32);
    for (int month = 1; month <= 12; ++month)
      for (int rank = 0; rank < 4; ++rank)
        Fill(small, (month - 1) * kSmallW, rank * kSmallH, kSmallW, kSmallH, SmallColour(month, rank));
    world.WritePicture("cards.png", small);
    world.WritePicture("koikoiBG.png", *Flat(800, 600, kBackground));
    // Clear frames, masks and yaku marks leave the rest as it is.
    for (const char* clear : {"cardSelect.png", "masknpc.png", "maskplayer.png"})
      world.WritePicture(clear, *Flat(kCardW, kCardH, 0, 0));
    for (const char* clear : {"yakuRed.png", "yakuBlue.png"}) world.WritePicture(clear, *Flat(50, 12 * 12, 0, 0));
    world.WritePicture("guide.png", *Flat(22, 16, RGB(0, 255, 255)));
    world.WritePicture("oyaMark.png", *Flat(kMarkSize, kMarkSize, kDealer));
    world.WritePicture("kpNumbers24.png", *Rows(kGlyph, kGlyph, 12, GlyphColour));
    world.WritePicture("kpNumbers16.png", *Rows(16, 16, 12, GlyphColour));
    world.WritePicture("kpNames.png", *Rows(kNameW, kNameH, 12, NameColour));
    world.WritePicture("kpYakuNames.png", *Flat(100, 12 * 16, RGB(250, 0, 200)));
    world.WritePicture("kasufudaCount.png", *Rows(kChaffW, kChaffH, 24, ChaffColour));
    world.WritePicture("month.png", *Rows(kMonthW, kMonthH, 12, [](int r) { return MonthColour(r + 1); }));
    // The strip's left end is clear: the table shows through it.
    std::unique_ptr<CImage> strip = Flat(kStripW, kStripH, kStrip);
    const RECT clear{0, 0, kStripClear, kStripH};
    strip->FillRect(&clear, 0, 0);
    world.WritePicture("kk_tefuda.png", *strip);
    world.WritePicture("kk_bafuda.png", *Flat(kStripW, kStripH, RGB(160, 40, 90)));
    world.Settings().kkGameSpeed = 2;
  }

  static void Card(CImage& frame, POINT at, const CFuda& card, bool back) {
    Fill(frame, at.x + 2, at.y + 2, kCardW, kCardH, kShadow);
    Fill(frame, at.x, at.y, kCardW, kCardH, back ? kBack : FaceColour(card.GetMonth(), card.index % 4));
  }
  // "%<width>d" (width 0: as long as it takes) in glyphs from (x, y), blanks
  // left empty, then the unit glyph; returns the x after the digits.
  static int Number(CImage& frame, int x, int y, int value, int width) {
    std::string text = std::to_string(value);
    if (width > 0 && static_cast<int>(text.size()) < width) text.insert(0, size_t(width) - text.size(), ' ');
    for (const char c : text) {
      if (c == '-') Fill(frame, x, y, kGlyph, kGlyph, GlyphColour(10));
      if (c >= '0' && c <= '9') Fill(frame, x, y, kGlyph, kGlyph, GlyphColour(c - '0'));
      x += kGlyph;
    }
    Fill(frame, x, y, kGlyph, kGlyph, GlyphColour(11));
    return x;
  }

  // The table as it should look, totals and dealer as the month began.
  std::unique_ptr<CImage> PaintTable(const KoikoiGame& game, const int totals[2], int dealer, bool instruction) {
    auto frame = std::make_unique<CImage>(800, 600, 32);
    Fill(*frame, 0, 0, 800, 600, kBackground);
    if (instruction)
      Fill(*frame, 8 + (498 - kStripW) / 2 + kStripClear, 456 + (42 - kStripH) / 2, kStripW - kStripClear, kStripH,
           kStrip);
    Fill(*frame, kMonthPlace.x, kMonthPlace.y, kMonthW, kMonthH, MonthColour(game.month + 1));
    for (int who = 0; who < 2; ++who) {
      Fill(*frame, kNamePlace[who].x, kNamePlace[who].y, kNameW, kNameH, NameColour(who == 0 ? 0 : kOpponent));
      const int digits = static_cast<int>(std::to_string(totals[who]).size());
      Number(*frame, kScoreBox[who].x + 80 - (digits + 1) * kGlyph, kScoreBox[who].y, totals[who], 0);
    }
    const POINT mark = kDealerMark[dealer == 0 ? 0 : 1];
    Fill(*frame, mark.x, mark.y, kMarkSize, kMarkSize, kDealer);
    for (int who = 0; who < 2; ++who)
      for (int kind = 0; kind < 4; ++kind) {
        const POINT box = kPiles[who][kind];
        const int n = game.pileCount[who][kind];
        const int step = Step(n, kSmallW, kPileLimit);
        for (int i = 0; i < n; ++i) {
          const CFuda& card = game.pile[who][kind][i];
          Fill(*frame, box.x + i * step, box.y, kSmallW, kSmallH, SmallColour(card.GetMonth(), card.index % 4));
        }
        // The chaff count hangs from the box's bottom-right corner.
        if (kind == 3 && n > 0)
          Fill(*frame, box.x + kPileLimit - kChaffW, box.y + kSmallH - kChaffH, kChaffW, kChaffH, ChaffColour(n - 1));
      }
    for (int who = 0; who < 2; ++who)
      for (int i = 0; i < game.handCount[who]; ++i)
        Card(*frame, HandPlace(who, i), game.hand[who][i], who == 1 && !game.hand[who][i].shown);
    for (int slot = 0; slot < game.fieldSize; ++slot)
      if (game.field[slot].IsCard()) Card(*frame, kField[slot], game.field[slot], false);
    Card(*frame, kDeck, CFuda(), true);
    return frame;
  }

  // The score sheet over it, as far as the month being scored.
  static void PaintSheet(CImage& frame, const KoikoiGame& game) {
    Fill(frame, kSheet.x, kSheet.y, 336, 492, kSheetStandIn);
    Fill(frame, kSheet.x + kSheetOk.left, kSheet.y + kSheetOk.top, 50, 23, kOkStandIn);
    for (int who = 0; who < 2; ++who) {
      Fill(frame, kSheet.x + kSheetNames[who].x, kSheet.y + kSheetNames[who].y, kNameW, kNameH,
           NameColour(who == 0 ? 0 : kOpponent));
      for (int m = 0; m <= game.month; ++m)
        Number(frame, kSheet.x + kSheetScoreX[who], kSheet.y + kSheetFirstRow + kSheetRowPitch * m,
               game.monthScore[who][m], 3);
      Number(frame, kSheet.x + kSheetScoreX[who], kSheet.y + kSheetTotal, game.total[who], 3);
    }
  }

  // Pixels of the whole frame that differ; the first few are named.
  int Differences(const CImage& frame, const CImage& expected, std::string& where) {
    int differ = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        if (Close(frame.GetPixel(x, y), expected.GetPixel(x, y))) continue;
        if (++differ <= 5) where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
      }
    return differ;
  }

  KoikoiSceneWorld world;
};

TEST_F(SceneKoikoiFrameTest, ASeededMatchShowsEverythingAtItsPlaceAfterTheDealAndAtEveryScoreSheet) {
  auto scene = std::make_unique<SceneKoikoi>(kOpponent);
  returnScene = new StandInScene();
  ASSERT_EQ(scene->Table()->CardSize().x, kCardW);
  ASSERT_EQ(scene->Table()->SmallCardSize().y, kSmallH);
  ScriptedPlayer player(*scene);
  bool dealSeen = false;
  int sheets = 0;
  bool ended = false;
  bool sheetOpen = false;
  int dealer = -1;
  for (int frame = 0; frame < 200000 && !ended; ++frame) {
    if (!scene->Exec()) {
      ended = true;
      break;
    }
    KoikoiGame& game = scene->Game();
    // The mark is drawn as the month is dealt; the month's winner deals the next.
    if (game.state == KOIKOI_KUBARI) dealer = game.dealer;
    const bool still = scene->Movers()->InFlight() == 0 && scene->GamePanel() == nullptr;
    if (!dealSeen && still && game.state == OP_CHOOSINGTEFUDA && game.current == 0 &&
        scene->CardButtons()->IsEnabled(0)) {
      dealSeen = true;
      std::unique_ptr<CImage> shown = world.Compose();
      const int totals[2] = {game.total[0], game.total[1]};
      std::unique_ptr<CImage> expected = PaintTable(game, totals, dealer, true);
      std::string where;
      EXPECT_EQ(Differences(*shown, *expected, where), 0) << "after the deal:" << where;
      if (HasFailure()) {
        shown->SavePNG("/tmp/koikoi-deal-frame.png");
        expected->SavePNG("/tmp/koikoi-deal-expected.png");
      }
    }
    GUIPanel* panel = scene->GamePanel();
    const bool sheet = panel != nullptr && dynamic_cast<PanelTokutenhyou*>(panel) != nullptr;
    if (!sheet) sheetOpen = false;
    if (sheet && !sheetOpen && scene->Movers()->InFlight() == 0) {
      sheetOpen = true;
      ++sheets;
      std::unique_ptr<CImage> shown = world.Compose();
      // The table still shows the totals the month began with.
      const int totals[2] = {game.total[0] - game.monthScore[0][game.month],
                             game.total[1] - game.monthScore[1][game.month]};
      std::unique_ptr<CImage> expected = PaintTable(game, totals, dealer, false);
      PaintSheet(*expected, game);
      std::string where;
      EXPECT_EQ(Differences(*shown, *expected, where), 0) << "score sheet " << sheets << ":" << where;
      if (HasFailure()) {
        shown->SavePNG("/tmp/koikoi-sheet-frame.png");
        expected->SavePNG("/tmp/koikoi-sheet-expected.png");
      }
    }
    player.Answer();
    world.Advance(5);
  }
  EXPECT_TRUE(ended);
  EXPECT_TRUE(dealSeen);
  EXPECT_EQ(sheets, scene->Options().Rule().monthsToPlay);
  EXPECT_GT(player.cardsPlayed, 0);
}

}  // namespace
