// Every panel without any of its pictures: the loader's blank pictures take
// their place, and the panels still draw, click and finish.
#include <gtest/gtest.h>

#include "koikoi/view/KoikoiTable.h"
#include "koikoi/view/PanelKoikoi.h"
#include "koikoi/view/PanelTeyaku.h"
#include "koikoi/view/PanelTokutenhyou.h"
#include "koikoi/view/PanelTorifudaZoom.h"
#include "tests/koikoi/view/PanelWorld.h"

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

}  // namespace
