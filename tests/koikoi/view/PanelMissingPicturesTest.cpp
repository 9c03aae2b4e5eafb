// Every panel without any of its pictures, or with grey ones (which load as
// 8-bit and draw nowhere): the loader's blank pictures or the score sheet's
// coloured stand-ins take their place, and the panels still draw, click and
// finish.
#include <gtest/gtest.h>

#include "koikoi/view/KoikoiTable.h"
#include "koikoi/view/PanelKoikoi.h"
#include "koikoi/view/PanelTeyaku.h"
#include "koikoi/view/PanelTokutenhyou.h"
#include "koikoi/view/PanelTorifudaZoom.h"
#include "tests/koikoi/view/PanelWorld.h"
#include "tests/support/PngFixtures.h"

namespace {

using namespace panel_world;

TEST(PanelMissingPicturesTest, PanelsWorkOverBlankPictures) {
  World world(AllPictureNames());
  ASSERT_TRUE(world.Ready());
  CHanafuda& game = world.game;
  for (int side = 0; side < 2; ++side)
    for (int kind = 0; kind < 4; ++kind) {
      game.pileCount[side][kind] = CHanafuda::kPileSlots;
      for (int i = 0; i < CHanafuda::kPileSlots; ++i) game.pile[side][kind][i] = CFuda(i + kind);
    }
  game.monthsToPlay = 12;
  game.month = 11;

  {
    CImage view;
    view.Create(YakuWindowLayout::kWidth, 3 * YakuWindowLayout::kRowHeight, 32);
    PanelKoikoi panel(*world.table, view, 99999, 11, true);
    // The blank 800 x 600 picture fills the screen; the buttons keep their places.
    EXPECT_EQ(panel.GetImage().Width(), 800);
    EXPECT_EQ(panel.GetLayer().position.x, 0);
    Click(panel, 376, 319);
    EXPECT_EQ(panel.ViewOffset(), 114);
    Click(panel, 282, 359);
    EXPECT_EQ(panel.Result(), PanelKoikoi::Decision::kStop);
  }
  {
    PanelTeyaku panel(*world.table, 0, PanelTeyaku::HandYaku::kFourPairs, 11, PanelTeyaku::HandYaku::kFourPairs);
    Click(panel, 100, 130);
    EXPECT_TRUE(panel.IsFinished());
  }
  {
    PanelTokutenhyou panel(*world.table, game, 11);
    EXPECT_EQ(panel.GetImage().Width(), 336);
    Click(panel, 232 + 168, 54 + 468);
    EXPECT_TRUE(panel.IsFinished());
  }
  for (int side : {0, 1}) {
    PanelTorifudaZoom panel(*world.table, game, side);
    EXPECT_EQ(panel.GetLayer().position.y, side == 0 ? 411 : 4);
    panel.OnMouseAction(0, 0, 1, false);
    EXPECT_TRUE(panel.IsFinished());
  }
}

// A grey picture of that size under that name.
PazWriterEntry Grey(const std::string& name, int width, int height) {
  return {name, MakePng({.width = width, .height = height, .colourType = PNG_COLOR_TYPE_GRAY, .depth = 8})};
}

TEST(PanelMissingPicturesTest, GreyPanelPicturesCountAsMissingAndTheStandInsShow) {
  const std::set<std::string> grey = {"koikoiPanel.png", "teyakuPanel.png", "tokutenhyou.png",
                                      "tokutenhyou6.png", "panelZoom.png",   "kpKAKUNIN.png",
                                      "kpKAKUNINOver.png"};
  World world(grey, {Grey("koikoiPanel.png", 400, 380), Grey("teyakuPanel.png", 224, 160),
                     Grey("tokutenhyou.png", 336, 492), Grey("tokutenhyou6.png", 336, 492),
                     Grey("panelZoom.png", 373, 185), Grey("kpKAKUNIN.png", 50, 23),
                     Grey("kpKAKUNINOver.png", 50, 23)});
  ASSERT_TRUE(world.Ready());
  CHanafuda& game = world.game;
  game.monthsToPlay = 6;
  game.month = 0;
  game.pileCount[0][0] = 1;
  game.pile[0][0][0] = CFuda(0);
  {
    // The koi-koi panel: the blank screen-sized picture, its buttons' looks on it.
    CImage view;
    view.Create(YakuWindowLayout::kWidth, YakuWindowLayout::kRowHeight, 32);
    PanelKoikoi panel(*world.table, view, 5, 0, true);
    EXPECT_EQ(panel.GetImage().BitsPerPixel(), 32);
    EXPECT_EQ(panel.GetImage().Width(), 800);
    EXPECT_COLOUR(Rgb(panel.GetImage(), 95 + 25, 348 + 11), kButtonLook);
    EXPECT_COLOUR(Rgb(panel.GetImage(), 257 + 25, 348 + 11), kButtonLook);
  }
  {
    // The confirm button's grey look is missing too: nothing under it, and it still finishes.
    PanelTeyaku panel(*world.table, 0, PanelTeyaku::HandYaku::kFourPairs, 1, PanelTeyaku::HandYaku::kNone);
    EXPECT_EQ(panel.GetImage().BitsPerPixel(), 32);
    EXPECT_EQ(panel.GetImage().Width(), 800);
    Click(panel, 100, 130);
    EXPECT_TRUE(panel.IsFinished());
  }
  {
    // The score sheet's own stand-ins: a blue sheet, a red look and a green lit button.
    PanelTokutenhyou panel(*world.table, game, 1);
    ASSERT_EQ(panel.GetImage().Width(), 336);
    ASSERT_EQ(panel.GetImage().Height(), 492);
    EXPECT_COLOUR(Rgb(panel.GetImage(), 300, 5), RGB(0, 0, 255));
    EXPECT_COLOUR(Rgb(panel.GetImage(), 143 + 25, 457 + 11), RGB(255, 0, 0));
    const POINT at = panel.GetLayer().position;
    panel.OnMouseAction(at.x + 143 + 25, at.y + 457 + 11, 0, true);
    Layer* overlay = world.LayerAt(10110);
    ASSERT_NE(overlay, nullptr);
    EXPECT_COLOUR(Rgb(*overlay->image, 143 + 25, 457 + 11), RGB(0, 255, 0));
    Click(panel, at.x + 143 + 25, at.y + 457 + 11);
    EXPECT_TRUE(panel.IsFinished());
  }
  {
    // The zoom: the player's bright drawn on the blank picture at its box.
    PanelTorifudaZoom panel(*world.table, game, 0);
    EXPECT_EQ(panel.GetImage().BitsPerPixel(), 32);
    EXPECT_COLOUR(Rgb(panel.GetImage(), 8 + 25, 7 + 36), CardColour(0));
  }
}

}  // namespace
