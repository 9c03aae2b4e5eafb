// The captured-cards zoom: each kind's cards overlapped to fit its box, the
// panel over the side's box, and any press closing it.
#include "koikoi/view/PanelTorifudaZoom.h"

#include <gtest/gtest.h>

#include "koikoi/view/KoikoiTable.h"
#include "tests/koikoi/view/PanelWorld.h"

namespace {

using namespace panel_world;

constexpr int kBright = 0, kChaff = 3;
constexpr Point kBox[4] = {{8, 7}, {188, 7}, {8, 93}, {188, 93}};

// Cards of one kind, each its own colour (card numbers from first on).
void SetPile(CHanafuda& game, int side, int kind, int n, int first) {
  game.pileCount[side][kind] = n;
  for (int i = 0; i < n; ++i) game.pile[side][kind][i] = CFuda(first + i);
}

class PanelTorifudaZoomTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(world.Ready()); }
  World world;
};

TEST_F(PanelTorifudaZoomTest, CardsOfAKindOverlapToFitTheBox) {
  // Card width 50, box 177: overlap = (50 n - 177) / (n - 1), step 50 - overlap,
  // one less while (n - 1) step + 50 is still past 177.
  struct Case {
    int kind, n, step;
  };
  const Case cases[] = {
      {.kind = kChaff, .n = 0, .step = 50},
      {.kind = kChaff, .n = 1, .step = 50},
      {.kind = kChaff, .n = 2, .step = 50},   // 100 - 177 < 0: side by side
      {.kind = kChaff, .n = 3, .step = 50},   // (150 - 177) / 2 = -13
      {.kind = kChaff, .n = 7, .step = 21},   // 173 / 6 = 28, step 22, 6 x 22 + 50 = 182
      {.kind = kChaff, .n = 24, .step = 5},   // 1023 / 23 = 44, step 6, 188
      {.kind = kBright, .n = 5, .step = 31},  // 73 / 4 = 18, step 32, 178
      {.kind = kBright, .n = 4, .step = 42},  // 23 / 3 = 7, step 43, 179
  };
  ASSERT_EQ(world.table->CardSize().x, kCardWidth);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " n " << c.n);
    CHanafuda& game = world.game;
    for (int k = 0; k < 4; ++k) game.pileCount[0][k] = 0;
    SetPile(game, 0, c.kind, c.n, 10);
    PanelTorifudaZoom panel(*world.table, game, 0);
    const CImage& picture = panel.GetImage();
    const Point box = kBox[c.kind];
    for (int i = 0; i < c.n; ++i) {
      EXPECT_COLOUR(Rgb(picture, box.x + i * c.step, box.y), CardColour(10 + i)) << i;
      if (i > 0) {
        EXPECT_COLOUR(Rgb(picture, box.x + i * c.step - 1, box.y), CardColour(9 + i)) << i;
      }
    }
    const int end = c.n == 0 ? box.x : box.x + (c.n - 1) * c.step + kCardWidth;
    EXPECT_LE(end, box.x + PanelTorifudaZoom::kBoxWidth);
    if (c.n > 0) {
      EXPECT_COLOUR(Rgb(picture, end - 1, box.y + kCardHeight - 1), CardColour(9 + c.n));
    }
    EXPECT_COLOUR(Rgb(picture, end, box.y), kZoomPanel);
    // Face up and without shadow.
    EXPECT_COLOUR(Rgb(picture, end + 1, box.y + kCardHeight + 1), kZoomPanel);
  }
}

TEST_F(PanelTorifudaZoomTest, ShowsTheSidesOwnPilesOverItsBox) {
  SetPile(world.game, 0, kChaff, 2, 20);
  SetPile(world.game, 1, kChaff, 2, 30);
  SetPile(world.game, 1, kBright, 1, 0);
  for (int side : {0, 1}) {
    PanelTorifudaZoom panel(*world.table, world.game, side);
    EXPECT_EQ(panel.GetLayer().position.x, 421);
    EXPECT_EQ(panel.GetLayer().position.y, side == 0 ? 411 : 4);
    EXPECT_EQ(panel.GetLayer().priority, koikoi_priority::kZoom);
    EXPECT_TRUE(world.Shown(panel.GetLayer()));
    EXPECT_COLOUR(Rgb(panel.GetImage(), 188, 93), CardColour(side == 0 ? 20 : 30));
    EXPECT_COLOUR(Rgb(panel.GetImage(), 8, 7), side == 0 ? kZoomPanel : CardColour(0));
    EXPECT_EQ(world.LayerAt(koikoi_priority::kZoom + 1), nullptr);  // no overlay
  }
}

TEST_F(PanelTorifudaZoomTest, AnyPressFinishesAndNothingElse) {
  PanelTorifudaZoom panel(*world.table, world.game, 0);
  panel.OnMouseAction(430, 420, 0, true);
  panel.OnMouseAction(430, 420, 0, false);
  EXPECT_FALSE(panel.IsFinished());
  panel.OnMouseAction(5, 5, 2, false);  // a double-click press, away from the panel
  EXPECT_TRUE(panel.IsFinished());
}

}  // namespace
