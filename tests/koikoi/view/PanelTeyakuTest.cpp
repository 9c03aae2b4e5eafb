// The hand-yaku panel: each side's row of "teyaku.png" and name as found,
// nothing for a side without one, and "OK".
#include "koikoi/view/PanelTeyaku.h"

#include <gtest/gtest.h>

#include "koikoi/view/KoikoiTable.h"
#include "tests/koikoi/view/PanelWorld.h"

namespace {

using namespace panel_world;
using HandYaku = PanelTeyaku::HandYaku;

constexpr Point kPanelAt{(800 - kTeyakuPanelSize.x) / 2, (600 - kTeyakuPanelSize.y) / 2};
constexpr Point kOkAt{kPanelAt.x + 100, kPanelAt.y + 130};
// Where each side's hand yaku and name go (panel coordinates).
constexpr Point kRowPoint[2] = {{128, 44}, {128, 80}};
constexpr Point kNamePoint[2] = {{32, 49}, {32, 84}};

class PanelTeyakuTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(world.Ready()); }
  World world;
};

TEST_F(PanelTeyakuTest, EachSideShowsItsOwnRowAndName) {
  struct Case {
    HandYaku player, npc;
  };
  const Case cases[] = {
      {.player = HandYaku::kFourOfAMonth, .npc = HandYaku::kFourPairs},
      {.player = HandYaku::kFourPairs, .npc = HandYaku::kFourOfAMonth},
      {.player = HandYaku::kFourPairs, .npc = HandYaku::kNone},
      {.player = HandYaku::kNone, .npc = HandYaku::kFourOfAMonth},
      {.player = HandYaku::kNone, .npc = HandYaku::kNone},
      // A value the game never gives is no hand yaku.
      {.player = static_cast<HandYaku>(2), .npc = HandYaku::kFourPairs},
  };
  const int nameRow[2] = {0, 7};
  for (const Case& c : cases) {
    const HandYaku yaku[2] = {c.player, c.npc};
    SCOPED_TRACE(testing::Message() << "player " << static_cast<int>(c.player) << " npc " << static_cast<int>(c.npc));
    PanelTeyaku panel(*world.table, nameRow[0], c.player, nameRow[1], c.npc);
    const CImage& picture = panel.GetImage();
    for (int side = 0; side < 2; ++side) {
      const int value = static_cast<int>(yaku[side]);
      const bool has = value == 0 || value == 1;
      const Point r = kRowPoint[side];
      // The whole row, 96 x 20, and not a pixel of the other row under it.
      const uint32_t row = has ? kTeyakuRows[value] : kTeyakuPanel;
      EXPECT_COLOUR(Rgb(picture, r.x, r.y), row) << side;
      EXPECT_COLOUR(Rgb(picture, r.x + kTeyakuWidth - 1, r.y + kTeyakuRow - 1), row) << side;
      EXPECT_COLOUR(Rgb(picture, r.x, r.y + kTeyakuRow), kTeyakuPanel) << side;
      EXPECT_COLOUR(Rgb(picture, r.x - 1, r.y), kTeyakuPanel) << side;
      const Point n = kNamePoint[side];
      EXPECT_COLOUR(Rgb(picture, n.x, n.y), has ? NameColour(nameRow[side]) : kTeyakuPanel) << side;
    }
  }
}

TEST_F(PanelTeyakuTest, OnlyOkFinishes) {
  PanelTeyaku panel(*world.table, 0, HandYaku::kFourOfAMonth, 1, HandYaku::kNone);
  EXPECT_EQ(panel.GetLayer().priority, koikoi_priority::kPanels);
  Click(panel, 50, 50);
  Click(panel, kPanelAt.x + 5, kPanelAt.y + 5);
  panel.HandleMouseClicked("K");
  EXPECT_FALSE(panel.IsFinished());
  // The button's look is in the panel, its over picture in the overlay.
  EXPECT_COLOUR(Rgb(panel.GetImage(), 87, 125), kButtonLook);
  panel.OnMouseAction(kOkAt.x, kOkAt.y, 0, true);
  EXPECT_COLOUR(Rgb(*world.LayerAt(koikoi_priority::kPanels + 1)->image, 87, 125), kButtonOver);
  Click(panel, kOkAt.x, kOkAt.y);
  EXPECT_TRUE(panel.IsFinished());
}

}  // namespace
