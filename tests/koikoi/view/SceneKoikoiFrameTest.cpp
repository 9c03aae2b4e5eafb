// A seeded match played in the card-game scene by clicks, with the frame on
// screen compared after the deal and at each score sheet against a picture
// composed by hand from the game's cards at their table places. The fixture
// cards are flat colours, one per card, so a card at a wrong place, a face
// shown for a back or a lost shadow all change the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "koikoi/game/KoikoiLayout.h"
#include "koikoi/game/KoikoiStates.h"
#include "koikoi/view/PanelTokutenhyou.h"
#include "koikoi/view/SceneKoikoi.h"
#include "runtime/scene/SceneDriver.h"
#include "tests/koikoi/view/KoikoiSceneWorld.h"
#include "tests/koikoi/view/KoikoiStandIns.h"
#include "tests/koikoi/view/ScriptedPlayer.h"

namespace {

using koikoi_view_test::KoikoiSceneWorld;
using koikoi_view_test::StandInScene;
using koikoi_view_test::ScriptedPlayer;

constexpr int kCardW = 50;
constexpr int kCardH = 72;
constexpr COLORREF kBackground = RGB(0, 80, 0);
constexpr COLORREF kBack = RGB(200, 30, 30);
constexpr COLORREF kShadow = RGB(5, 5, 5);
// The score sheet's stand-in when its picture is missing.
constexpr COLORREF kSheetStandIn = RGB(0, 0, 255);

COLORREF FaceColour(int month, int rank) { return RGB(20 * month, 10 + 60 * rank, 120); }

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

// Equal colours within the one-step rounding of composing an opaque layer;
// the fixture's colours lie ten steps or more apart.
bool Close(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d < -2 || d > 2) return false;
  }
  return true;
}

class SceneKoikoiFrameTest : public ::testing::Test {
 protected:
  SceneKoikoiFrameTest() : world(20261219) {
    // Thirteen columns by four rows of flat cards; column 12 holds the back
    // (row 0) and the shadow (row 3).
    CImage cards(13 * kCardW, 4 * kCardH, 32);
    cards.Clear();
    for (int month = 1; month <= 12; ++month)
      for (int rank = 0; rank < 4; ++rank) Fill(cards, (month - 1) * kCardW, rank * kCardH, kCardW, kCardH, FaceColour(month, rank));
    Fill(cards, 12 * kCardW, 0, kCardW, kCardH, kBack);
    Fill(cards, 12 * kCardW, 3 * kCardH, kCardW, kCardH, kShadow);
    world.WritePicture("card.png", cards);
    world.WritePicture("cards.png", *Flat(12 * 24, 4 * 36, RGB(90, 90, 90)));
    world.WritePicture("koikoiBG.png", *Flat(800, 600, kBackground));
    // Clear frames and masks leave the cards as they are.
    for (const char* clear : {"cardSelect.png", "masknpc.png", "maskplayer.png", "guide.png"})
      world.WritePicture(clear, *Flat(kCardW, kCardH, 0, 0));
    world.WritePicture("oyaMark.png", *Flat(20, 20, RGB(255, 255, 0)));
    world.WritePicture("kpNumbers16.png", *Flat(16, 16 * 12, RGB(255, 255, 255)));
    world.WritePicture("kpNumbers24.png", *Flat(24, 24 * 12, RGB(255, 255, 255)));
    world.WritePicture("kpNames.png", *Flat(100, 12 * 16, RGB(250, 200, 0)));
    world.WritePicture("kpYakuNames.png", *Flat(100, 12 * 16, RGB(250, 0, 200)));
    world.WritePicture("kasufudaCount.png", *Flat(20, 24 * 12, RGB(0, 250, 250)));
    world.WritePicture("yakuRed.png", *Flat(50, 12 * 12, RGB(255, 0, 0)));
    world.WritePicture("yakuBlue.png", *Flat(50, 12 * 12, RGB(0, 0, 250)));
    world.WritePicture("month.png", *Flat(60, 12 * 16, RGB(250, 250, 250)));
    world.Settings().kkGameSpeed = 2;
  }

  // Background, then each card of the hands and the field and the deck's
  // back, each with its shadow two pixels down and right.
  std::unique_ptr<CImage> ComposeByHand(const KoikoiGame& game) {
    auto expected = std::make_unique<CImage>(800, 600, 32);
    Fill(*expected, 0, 0, 800, 600, kBackground);
    auto place = [&](int x, int y, const CFuda& card, bool back) {
      Fill(*expected, x + 2, y + 2, kCardW, kCardH, kShadow);
      Fill(*expected, x, y, kCardW, kCardH, back ? kBack : FaceColour(card.GetMonth(), card.index % 4));
    };
    for (int who = 0; who < 2; ++who)
      for (int i = 0; i < game.handCount[who]; ++i) {
        const XPoint at = koikoi_layout::HandPoint(who, i);
        place(at.x, at.y, game.hand[who][i], who == 1 && !game.hand[who][i].shown);
      }
    for (int slot = 0; slot < game.fieldSize; ++slot) {
      if (!game.field[slot].IsCard()) continue;
      const XPoint at = koikoi_layout::FieldPoint(slot);
      place(at.x, at.y, game.field[slot], false);
    }
    place(koikoi_layout::kDeck.x, koikoi_layout::kDeck.y, CFuda(), true);
    return expected;
  }

  // Pixels that differ inside the strips of the hands and the field (left of
  // the yaku marks), outside the open panel.
  int Differences(const CImage& frame, const CImage& expected, const RECT* panel) {
    const RECT strips[] = {{0, 0, 464, 80}, {0, 208, 464, 380}, {0, 508, 464, 590}};
    int differ = 0;
    for (const RECT& s : strips)
      for (int y = s.top; y < s.bottom; ++y)
        for (int x = s.left; x < s.right; ++x) {
          if (panel && x >= panel->left && x < panel->right && y >= panel->top && y < panel->bottom) continue;
          if (!Close(frame.GetPixel(x, y), expected.GetPixel(x, y))) ++differ;
        }
    return differ;
  }

  KoikoiSceneWorld world;
};

TEST_F(SceneKoikoiFrameTest, ASeededMatchShowsEachCardAtItsPlaceAfterTheDealAndAtEveryScoreSheet) {
  auto scene = std::make_unique<SceneKoikoi>(2);
  returnScene = new StandInScene();
  ASSERT_EQ(scene->CardSize().x, kCardW);
  ASSERT_EQ(scene->CardSize().y, kCardH);
  ScriptedPlayer player(*scene);
  bool dealSeen = false;
  int sheets = 0;
  bool ended = false;
  bool sheetOpen = false;
  for (int frame = 0; frame < 200000 && !ended; ++frame) {
    if (!scene->Exec()) {
      ended = true;
      break;
    }
    KoikoiGame& game = scene->Game();
    const bool still = scene->Movers()->InFlight() == 0 && scene->GamePanel() == nullptr;
    if (!dealSeen && still && game.state == OP_CHOOSINGTEFUDA && game.current == 0 &&
        scene->CardButtons()->IsEnabled(0)) {
      dealSeen = true;
      std::unique_ptr<CImage> shown = world.Compose();
      std::unique_ptr<CImage> expected = ComposeByHand(game);
      EXPECT_EQ(Differences(*shown, *expected, nullptr), 0) << "after the deal";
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
      std::unique_ptr<CImage> expected = ComposeByHand(game);
      const POINT at = panel->GetLayer().position;
      const RECT area{at.x, at.y, at.x + panel->GetImage().Width(), at.y + panel->GetImage().Height()};
      EXPECT_EQ(Differences(*shown, *expected, &area), 0) << "score sheet " << sheets;
      EXPECT_TRUE(Close(shown->GetPixel(at.x + 1, at.y + 1), Flat(1, 1, kSheetStandIn)->GetPixel(0, 0)))
          << "the sheet's stand-in lies over the table";
      if (HasFailure()) shown->SavePNG("/tmp/koikoi-sheet-frame.png");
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
