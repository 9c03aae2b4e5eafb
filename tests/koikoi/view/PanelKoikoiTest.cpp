// The koi-koi decision panel: its buttons and the decision each gives, the
// yaku view's scrolling, hiding on an outside press, and what it draws.
#include "koikoi/view/PanelKoikoi.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "koikoi/view/KoikoiTable.h"
#include "runtime/gui/GUIComponent.h"
#include "tests/koikoi/view/PanelWorld.h"

namespace {

using namespace panel_world;
using Decision = PanelKoikoi::Decision;

// The 400 x 380 fixture panel is centred on the screen.
constexpr Point kPanelAt{(800 - kKoikoiPanelSize.x) / 2, (600 - kKoikoiPanelSize.y) / 2};
constexpr int kOverlayPriority = koikoi_priority::kPanels + 1;

// Screen points inside each button.
constexpr Point kKoikoiAt{kPanelAt.x + 120, kPanelAt.y + 359};
constexpr Point kStopAt{kPanelAt.x + 282, kPanelAt.y + 359};
constexpr Point kConfirmAt{kPanelAt.x + 200, kPanelAt.y + 359};
constexpr Point kUpAt{kPanelAt.x + 376, kPanelAt.y + 63};
constexpr Point kDownAt{kPanelAt.x + 376, kPanelAt.y + 319};
// A point on the table, outside the panel.
constexpr Point kTableAt{50, 50};
// A point of the panel on no button.
constexpr Point kPanelOnlyAt{kPanelAt.x + 10, kPanelAt.y + 10};

// Each row of the view its own colour, so the view's top row tells the offset.
COLORREF RowColour(int y) { return RGB(uint8_t(y & 0xFF), uint8_t(y >> 8), 7); }
std::unique_ptr<CImage> ViewOfHeight(int height) {
  auto view = std::make_unique<CImage>();
  view->Create(YakuWindowLayout::kWidth, height, 32);
  for (int y = 0; y < height; ++y) FillArea(*view, 0, y, YakuWindowLayout::kWidth, 1, RowColour(y));
  return view;
}

class PanelKoikoiTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(world.Ready()); }
  const CImage& Overlay() const { return *world.LayerAt(kOverlayPriority)->image; }
  // The row of the view at the view's top-left corner (18, 78).
  uint32_t TopRowColour() const { return Rgb(Overlay(), 18, 78); }
  World world;
};

TEST_F(PanelKoikoiTest, DecisionButtonsFollowWithChoice) {
  struct Case {
    bool withChoice;
    Point at;
    std::optional<Decision> decision;
    // The game's decision word for it.
    int word = -1;
  };
  const Case cases[] = {
      {.withChoice = true, .at = kKoikoiAt, .decision = Decision::kKoikoi, .word = 0},
      {.withChoice = true, .at = kStopAt, .decision = Decision::kStop, .word = 1},
      {.withChoice = true, .at = kConfirmAt, .decision = std::nullopt},
      {.withChoice = false, .at = kConfirmAt, .decision = Decision::kConfirmed, .word = 3},
      {.withChoice = false, .at = kKoikoiAt, .decision = std::nullopt},
      {.withChoice = false, .at = kStopAt, .decision = std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "withChoice " << c.withChoice << " at " << c.at.x << "," << c.at.y);
    PanelKoikoi panel(*world.table, *ViewOfHeight(114), 5, 0, c.withChoice);
    EXPECT_EQ(panel.FindButton("K") != nullptr, c.withChoice);
    EXPECT_EQ(panel.FindButton("S") != nullptr, c.withChoice);
    EXPECT_EQ(panel.FindButton("N") != nullptr, !c.withChoice);
    EXPECT_FALSE(panel.IsFinished());
    Click(panel, c.at.x, c.at.y);
    EXPECT_EQ(panel.Result(), c.decision);
    EXPECT_EQ(panel.IsFinished(), c.decision.has_value());
    if (c.decision) {
      EXPECT_EQ(static_cast<int>(*c.decision), c.word);
    }
  }
}

TEST_F(PanelKoikoiTest, OnlyTheDecisionIdsDecide) {
  PanelKoikoi panel(*world.table, *ViewOfHeight(114), 5, 0, true);
  for (const char* id : {"", "X", "OK", "U", "D"}) panel.HandleMouseClicked(id);
  EXPECT_FALSE(panel.IsFinished());
  panel.HandleMouseClicked("Koi");  // by the first character
  EXPECT_EQ(panel.Result(), Decision::kKoikoi);
}

TEST_F(PanelKoikoiTest, YakuViewScrollsByOneRowAndStopsAtItsEnd) {
  struct Case {
    int height;
    bool scrolls;
    // Offsets after each click of "D", then of "U"; -1 when the button is off.
    std::vector<int> downs, ups;
  };
  const Case cases[] = {
      {.height = 114, .scrolls = false, .downs = {}, .ups = {}},
      {.height = 228, .scrolls = false, .downs = {}, .ups = {}},
      {.height = 229, .scrolls = true, .downs = {1}, .ups = {0}},
      {.height = 456, .scrolls = true, .downs = {114, 228}, .ups = {114, 0}},
      {.height = 500, .scrolls = true, .downs = {114, 228, 272}, .ups = {158, 44, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "height " << c.height);
    PanelKoikoi panel(*world.table, *ViewOfHeight(c.height), 5, 0, true);
    EXPECT_COLOUR(TopRowColour(), RowColour(0));
    ASSERT_EQ(panel.FindButton("U") != nullptr, c.scrolls);
    ASSERT_EQ(panel.FindButton("D") != nullptr, c.scrolls);
    Click(panel, kDownAt.x, kDownAt.y);
    if (!c.scrolls) {
      EXPECT_EQ(panel.ViewOffset(), 0);
      continue;
    }
    // Click by click, "D" then "U"; the first "D" was clicked above.
    for (size_t i = 0; i < c.downs.size(); ++i) {
      if (i > 0) Click(panel, kDownAt.x, kDownAt.y);
      EXPECT_EQ(panel.ViewOffset(), c.downs[i]) << "down " << i;
      EXPECT_COLOUR(TopRowColour(), RowColour(c.downs[i]));
      EXPECT_TRUE(panel.FindButton("U")->IsEnabled());
      EXPECT_EQ(panel.FindButton("D")->IsEnabled(), i + 1 < c.downs.size());
    }
    // At the end "D" is off: another click does nothing.
    Click(panel, kDownAt.x, kDownAt.y);
    EXPECT_EQ(panel.ViewOffset(), c.downs.back());
    for (size_t i = 0; i < c.ups.size(); ++i) {
      Click(panel, kUpAt.x, kUpAt.y);
      EXPECT_EQ(panel.ViewOffset(), c.ups[i]) << "up " << i;
      EXPECT_COLOUR(TopRowColour(), RowColour(c.ups[i]));
      EXPECT_TRUE(panel.FindButton("D")->IsEnabled());
      EXPECT_EQ(panel.FindButton("U")->IsEnabled(), i + 1 < c.ups.size());
    }
    EXPECT_FALSE(panel.IsFinished());
  }
}

// The view (18, 78)-(382, 306) shows 364 x 228 pixels of the yaku window:
// both rows of entries whole, the second row's cards down to their bottom.
TEST_F(PanelKoikoiTest, ViewShowsTwoWholeRowsOfEntries) {
  PanelKoikoi panel(*world.table, *ViewOfHeight(456), 5, 0, true);
  const CImage& overlay = Overlay();
  EXPECT_COLOUR(Rgb(overlay, 18, 78), RowColour(0));
  EXPECT_COLOUR(Rgb(overlay, 18 + 363, 78 + 227), RowColour(227));
  EXPECT_EQ(overlay.GetPixel(18 + 364, 78 + 100) >> 24, 0u);  // nothing right of the view
  EXPECT_EQ(overlay.GetPixel(18, 78 + 228) >> 24, 0u);  // nor below it
  Click(panel, kDownAt.x, kDownAt.y);
  EXPECT_COLOUR(Rgb(overlay, 18, 78), RowColour(114));
  EXPECT_COLOUR(Rgb(overlay, 18 + 363, 78 + 227), RowColour(114 + 227));
}

TEST_F(PanelKoikoiTest, PressOutsideHidesPanelAndButtonsAndTheNextPressOnlyShowsIt) {
  PanelKoikoi panel(*world.table, *ViewOfHeight(229), 5, 0, true);
  Layer& overlay = *world.LayerAt(kOverlayPriority);
  // A press on the panel itself, away from the buttons, keeps it.
  Click(panel, kPanelOnlyAt.x, kPanelOnlyAt.y);
  EXPECT_TRUE(panel.IsVisible());

  panel.OnMouseAction(kTableAt.x, kTableAt.y, 1, false);
  EXPECT_FALSE(panel.IsVisible());
  EXPECT_FALSE(world.Shown(panel.GetLayer()));
  EXPECT_FALSE(world.Shown(overlay));
  panel.OnMouseAction(kTableAt.x, kTableAt.y, 0, false);
  panel.OnMouseAction(kKoikoiAt.x, kKoikoiAt.y, 0, true);  // moves change nothing
  EXPECT_FALSE(panel.IsVisible());

  // The press that brings it back, here on the koi-koi button, does nothing else.
  Click(panel, kKoikoiAt.x, kKoikoiAt.y);
  EXPECT_TRUE(panel.IsVisible());
  EXPECT_TRUE(world.Shown(panel.GetLayer()));
  EXPECT_TRUE(world.Shown(overlay));
  EXPECT_FALSE(panel.IsFinished());

  // Hidden again, a press on the table also only shows it.
  Click(panel, kTableAt.x, kTableAt.y);
  ASSERT_FALSE(panel.IsVisible());
  Click(panel, kTableAt.x, kTableAt.y);
  EXPECT_TRUE(panel.IsVisible());

  Click(panel, kDownAt.x, kDownAt.y);
  EXPECT_EQ(panel.ViewOffset(), 1);
  Click(panel, kKoikoiAt.x, kKoikoiAt.y);
  EXPECT_EQ(panel.Result(), Decision::kKoikoi);
}

TEST_F(PanelKoikoiTest, DrawsNameRowScoreAndUnitAndButtonLooks) {
  PanelKoikoi panel(*world.table, *ViewOfHeight(114), 12, 3, true);
  const CImage& picture = panel.GetImage();
  EXPECT_COLOUR(Rgb(picture, 160, 40), NameColour(3));
  EXPECT_COLOUR(Rgb(picture, 222, 312), GlyphColour(1));
  EXPECT_COLOUR(Rgb(picture, 222 + kGlyph, 312), GlyphColour(2));
  EXPECT_COLOUR(Rgb(picture, 222 + 2 * kGlyph, 312), GlyphColour(KoikoiTable::kUnitGlyph));
  EXPECT_COLOUR(Rgb(picture, 222 + 3 * kGlyph, 312), kKoikoiPanel);
  EXPECT_COLOUR(Rgb(picture, 95, 348), kButtonLook);
  EXPECT_COLOUR(Rgb(picture, 257 + 49, 348 + 22), kButtonLook);
  EXPECT_COLOUR(Rgb(picture, 175, 348), kKoikoiPanel);  // no confirm button
  EXPECT_EQ(panel.GetLayer().priority, koikoi_priority::kPanels);
  EXPECT_EQ(panel.GetLayer().position.x, kPanelAt.x);
  EXPECT_EQ(panel.GetLayer().position.y, kPanelAt.y);

  // Over a button its over picture shows in the overlay.
  panel.OnMouseAction(kStopAt.x, kStopAt.y, 0, true);
  EXPECT_COLOUR(Rgb(Overlay(), 257, 348), kButtonOver);
}

TEST_F(PanelKoikoiTest, PaintsTheYakuWindowWhereTheLayoutSays) {
  YakuWindowLayout layout;
  layout.height = 2 * YakuWindowLayout::kRowHeight;
  YakuWindowEntry entry;
  entry.id = 2;
  entry.namePoint = {34, 0};
  entry.cardCount = 5;
  entry.countPoint = {64, 0};
  entry.points = 1;
  entry.pointsPoint = {124, 0};
  entry.cards = {8, 40};
  entry.cardPoints = {{4, 42}, {30, 42}};
  layout.entries.push_back(entry);
  std::unique_ptr<CImage> view = PanelKoikoi::PaintYakuView(*world.table, layout);
  ASSERT_EQ(view->Width(), YakuWindowLayout::kWidth);
  ASSERT_EQ(view->Height(), 228);
  EXPECT_COLOUR(Rgb(*view, 34, 0), YakuNameColour(1));
  EXPECT_COLOUR(Rgb(*view, 64, 0), GlyphColour(5));
  EXPECT_COLOUR(Rgb(*view, 124, 0), GlyphColour(1));
  EXPECT_COLOUR(Rgb(*view, 124 + kGlyph, 0), GlyphColour(KoikoiTable::kUnitGlyph));
  EXPECT_COLOUR(Rgb(*view, 4, 42), CardColour(8));
  EXPECT_COLOUR(Rgb(*view, 29, 42), CardColour(8));
  EXPECT_COLOUR(Rgb(*view, 30, 42), CardColour(40));
  EXPECT_EQ(view->GetPixel(300, 200) >> 24, 0u);  // the rest stays clear

  // The panel made from the layout shows it; two rows do not scroll.
  PanelKoikoi panel(*world.table, layout, 1, 0, false);
  EXPECT_COLOUR(Rgb(Overlay(), 18 + 4, 78 + 42), CardColour(8));
  EXPECT_EQ(panel.FindButton("D"), nullptr);
}

}  // namespace
