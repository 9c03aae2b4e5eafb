// The score sheet: the sheet of the match's length, rows up to the current
// month, names and totals, stand-ins for missing pictures, and "OK".
#include "koikoi/view/PanelTokutenhyou.h"

#include <gtest/gtest.h>

#include "koikoi/view/KoikoiTable.h"
#include "tests/koikoi/view/PanelWorld.h"

namespace {

using namespace panel_world;

// The fixture's sheet is 336 x 492, so centred on an 800 x 600 screen it starts at (232, 54).
constexpr Point kPanelAt{(800 - kSheetSize.x) / 2, (600 - kSheetSize.y) / 2};
// Mouse calls take screen points, pixel reads take panel points. (168, 468) in the panel is screen
// (400, 522), the middle of the 50 x 23 button whose top left is (143, 457).
constexpr Point kOkAt{kPanelAt.x + 168, kPanelAt.y + 468};
constexpr int kScoreX[2] = {79, 207};
constexpr int kOpponent = 4;

// m counts from 0, so the twelfth row is at 41 + 32 x 11 = 393, and the totals at 425 are one step
// further down.
int MonthY(int m) { return 41 + 32 * m; }
// One digit per month, different for the two sides.
int ScoreOf(int side, int m) { return side == 0 ? m % 9 + 1 : 9 - m % 9; }

// Every month slot gets a nonzero digit, even those after the current month, so a row drawn too
// far shows up as a glyph instead of passing as blank.
void FillScores(CHanafuda& game, int monthsToPlay, int month) {
  game.monthsToPlay = monthsToPlay;
  game.month = month;
  for (int side = 0; side < 2; ++side)
    for (int m = 0; m < CHanafuda::kMonthSlots; ++m) game.monthScore[side][m] = ScoreOf(side, m);
  // The totals are set apart from the monthly scores and are not their sum. One has two digits and
  // one has a single digit, to cover both ways of filling the places.
  game.total[0] = 23;
  game.total[1] = 7;
}

TEST(PanelTokutenhyouTest, SheetFollowsTheMonthsTheMatchPlays) {
  EXPECT_STREQ(PanelTokutenhyou::SheetFor(12), "tokutenhyou.png");
  EXPECT_STREQ(PanelTokutenhyou::SheetFor(6), "tokutenhyou6.png");
}

TEST(PanelTokutenhyouTest, RowsUpToTheCurrentMonthOnTheMatchsSheet) {
  struct Case {
    int monthsToPlay, month;
    COLORREF sheet;
    // Zero-based index of the last row that must carry a score: month, capped at monthsToPlay - 1.
    int lastRow;
  };
  const Case cases[] = {
      {.monthsToPlay = 6, .month = 3, .sheet = kSheet6, .lastRow = 3},
      {.monthsToPlay = 6, .month = 0, .sheet = kSheet6, .lastRow = 0},
      {.monthsToPlay = 6, .month = 5, .sheet = kSheet6, .lastRow = 5},
      // Also a story's match of 12 months: the sheet is the game's, not the story's.
      {.monthsToPlay = 12, .month = 8, .sheet = kSheet12, .lastRow = 8},
      {.monthsToPlay = 12, .month = 11, .sheet = kSheet12, .lastRow = 11},
      // Never a row past the sheet or the twelve scores.
      {.monthsToPlay = 6, .month = 9, .sheet = kSheet6, .lastRow = 5},
      {.monthsToPlay = 12, .month = 40, .sheet = kSheet12, .lastRow = 11},
  };
  World world;
  ASSERT_TRUE(world.Ready());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.monthsToPlay << " months, month " << c.month);
    FillScores(world.game, c.monthsToPlay, c.month);
    PanelTokutenhyou panel(*world.table, world.game, kOpponent);
    const CImage& picture = panel.GetImage();
    // The pixel positions below hold only for this width, so a wrong one ends the test here.
    ASSERT_EQ(picture.Width(), kSheetSize.x);
    EXPECT_COLOUR(Rgb(picture, 0, 0), c.sheet);
    EXPECT_COLOUR(Rgb(picture, 88, 8), NameColour(0));
    EXPECT_COLOUR(Rgb(picture, 216, 8), NameColour(kOpponent));
    const int rows = c.monthsToPlay;
    for (int side = 0; side < 2; ++side) {
      const int x = kScoreX[side];
      // The loop runs over the whole match, not just to lastRow, so later rows are checked as
      // blank: with 6 months and month 3, rows 4 and 5 must show the bare sheet.
      for (int m = 0; m < rows; ++m) {
        // Three places, blank-filled: a one-digit score in the third, then the unit.
        const bool drawn = m <= c.lastRow;
        EXPECT_COLOUR(Rgb(picture, x, MonthY(m)), c.sheet) << side << " " << m;
        EXPECT_COLOUR(Rgb(picture, x + 2 * kGlyph, MonthY(m)), drawn ? GlyphColour(ScoreOf(side, m)) : c.sheet)
            << side << " " << m;
        EXPECT_COLOUR(Rgb(picture, x + 3 * kGlyph, MonthY(m)),
                  drawn ? GlyphColour(KoikoiTable::kUnitGlyph) : c.sheet)
            << side << " " << m;
      }
    }
    // 23 leaves the first place blank, with 2 at x 103, 3 at 127 and the unit at 151.
    EXPECT_COLOUR(Rgb(picture, 79 + kGlyph, 425), GlyphColour(2));
    EXPECT_COLOUR(Rgb(picture, 79 + 2 * kGlyph, 425), GlyphColour(3));
    EXPECT_COLOUR(Rgb(picture, 79 + 3 * kGlyph, 425), GlyphColour(KoikoiTable::kUnitGlyph));
    // 7 has no tens digit, so the second place shows the sheet and not a zero.
    EXPECT_COLOUR(Rgb(picture, 207 + kGlyph, 425), c.sheet);
    EXPECT_COLOUR(Rgb(picture, 207 + 2 * kGlyph, 425), GlyphColour(7));
  }
}

TEST(PanelTokutenhyouTest, OkFinishes) {
  World world;
  ASSERT_TRUE(world.Ready());
  FillScores(world.game, 12, 0);
  PanelTokutenhyou panel(*world.table, world.game, kOpponent);
  EXPECT_EQ(panel.GetLayer().priority, koikoi_priority::kPanels);
  EXPECT_COLOUR(Rgb(panel.GetImage(), 143, 457), kButtonLook);
  // Screen (10, 10) lies left of and above the panel, so this press must not close it.
  Click(panel, 10, 10);
  EXPECT_FALSE(panel.IsFinished());
  Click(panel, kOkAt.x, kOkAt.y);
  EXPECT_TRUE(panel.IsFinished());
}

TEST(PanelTokutenhyouTest, MissingPicturesShowAsBlueSheetRedButtonAndGreenOver) {
  // Each length asks for its own sheet name, so both missing sheets are tried, each in a fresh
  // world.
  for (int monthsToPlay : {6, 12}) {
    World world({"tokutenhyou.png", "tokutenhyou6.png", "kpKAKUNIN.png", "kpKAKUNINOver.png"});
    ASSERT_TRUE(world.Ready());
    FillScores(world.game, monthsToPlay, 2);
    PanelTokutenhyou panel(*world.table, world.game, kOpponent);
    const CImage& picture = panel.GetImage();
    ASSERT_EQ(picture.Width(), 336);
    ASSERT_EQ(picture.Height(), 492);
    EXPECT_COLOUR(Rgb(picture, 0, 0), RGB(0, 0, 255));
    // A COLORREF carries no alpha, so opacity needs its own check.
    EXPECT_EQ(Alpha(picture, 0, 0), 255u);
    EXPECT_COLOUR(Rgb(picture, 335, 491), RGB(0, 0, 255));
    EXPECT_EQ(Alpha(picture, 335, 491), 255u);
    EXPECT_COLOUR(Rgb(picture, 143, 457), RGB(255, 0, 0));
    EXPECT_EQ(Alpha(picture, 143, 457), 255u);
    EXPECT_COLOUR(Rgb(picture, 192, 479), RGB(255, 0, 0));
    EXPECT_EQ(Alpha(picture, 192, 479), 255u);
    // The button covers x 143 to 192, so 193 is the first column past it and must be sheet again.
    EXPECT_COLOUR(Rgb(picture, 193, 457), RGB(0, 0, 255));
    // The rows still go on the stand-in.
    EXPECT_COLOUR(Rgb(picture, 79 + 2 * kGlyph, MonthY(2)), GlyphColour(ScoreOf(0, 2)));
    // A move with no button down brings up the over picture, which is read from the layer one
    // priority above the panel, at the same coordinates as in the panel.
    panel.OnMouseAction(kOkAt.x, kOkAt.y, 0, true);
    const CImage& overlay = *world.LayerAt(koikoi_priority::kPanels + 1)->image;
    EXPECT_COLOUR(Rgb(overlay, 143, 457), RGB(0, 255, 0));
    EXPECT_EQ(Alpha(overlay, 143, 457), 255u);
    EXPECT_COLOUR(Rgb(overlay, 192, 479), RGB(0, 255, 0));
    EXPECT_EQ(Alpha(overlay, 192, 479), 255u);
    Click(panel, kOkAt.x, kOkAt.y);
    EXPECT_TRUE(panel.IsFinished());
  }
}

}  // namespace
