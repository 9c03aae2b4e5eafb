// The card table's pictures, layers and drawing operations, over the small
// fixture pictures whose every cell has a colour of its own.
#include "koikoi/view/KoikoiTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "koikoi/game/KoikoiLayout.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "tests/koikoi/view/TableFixture.h"
#include "tests/support/DebugLines.h"
#include "tests/support/PngFixtures.h"

namespace {

using namespace table_fixture;

// A pixel area whose right and bottom edges lie just outside it, so a w x h area at (x, y) is (x,
// y)-(x + w, y + h). The defaulted comparison lets one EXPECT_EQ check all four edges.
struct Rect {
  int left, top, right, bottom;
  bool operator==(const Rect&) const = default;
};
// GoogleTest prints both rectangles through this when a comparison fails.
std::ostream& operator<<(std::ostream& o, const Rect& r) {
  return o << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

// Blending rounds each channel a little; a blended pixel is the colour within 2.
bool Near(uint32_t a, uint32_t b) {
  // Compares all four bytes, alpha included, so a clear pixel does not pass for an opaque one of
  // the same colour. A channel of 100 matches 98 to 102 and fails at 103.
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) return false;
  return true;
}
#define EXPECT_NEAR_COLOUR(a, b) EXPECT_PRED2(Near, a, b)

// A table with its layers in a display list and a dirty list that starts empty, so what a test
// finds marked comes from its own calls.
class TableTest : public ::testing::Test {
 protected:
  // The dirty list is attached before the layers go in and reset after, which drops whatever
  // adding them marked.
  TableTest() {
    list.SetDirtyRectList(&dirty);
    table.AddLayers(&list);
    dirty.Reset();
  }
  // Runs before the members are destroyed, while the list that holds the layers still exists. A
  // test may have removed them already, so a second removal has to be harmless.
  ~TableTest() override { table.RemoveLayers(); }

  // Returns the pixel with its alpha byte; a cleared place on the table reads 0.
  uint32_t TablePixel(int x, int y) { return table.TableImage()->GetPixelRaw(x, y); }
  // The one area marked dirty since the last reset.
  Rect Dirty() const {
    const RECT& b = dirty.Bounds();
    return Rect{b.left, b.top, b.right, b.bottom};
  }
  // Whether the w x h area at (x, y) of the table holds card cell (column, row).
  ::testing::AssertionResult HoldsCell(int x, int y, int column, int row) {
    for (int j = 0; j < kCardH; ++j)
      for (int i = 0; i < kCardW; ++i) {
        // Skips pixels off the 800 x 600 table, so a clipped card is judged by its visible part:
        // at x = -4 the comparison starts with the cell's column 4. An area wholly outside would
        // pass without comparing anything.
        if (x + i < 0 || y + j < 0 || x + i >= 800 || y + j >= 600) continue;
        // The match is exact, with no tolerance for blending, and the message gives the first
        // pixel that differs within the cell.
        if (TablePixel(x + i, y + j) != CardPixel(column, row, i, j))
          return ::testing::AssertionFailure() << "pixel " << i << ", " << j << " of cell " << column << ", " << row;
      }
    return ::testing::AssertionSuccess();
  }

  // Declared before the table because the table's constructor loads its pictures from the archive
  // in place at that time. Members are destroyed in reverse order, so the table goes first and the
  // archive last.
  SysArchive archive;
  DirtyRectList dirty;
  LayerList list;
  KoikoiTable table;
};

// Each size is one cell or row of its picture. The deck picture and the spare card are 2 pixels
// larger each way, which leaves room for the shadow that shows right of and below a card.
TEST_F(TableTest, SizesComeFromThePicturesCells) {
  EXPECT_EQ(table.CardSize().x, kCardW);
  EXPECT_EQ(table.CardSize().y, kCardH);
  EXPECT_EQ(table.SmallCardSize().x, kSmallW);
  EXPECT_EQ(table.SmallCardSize().y, kSmallH);
  EXPECT_EQ(table.GlyphSize(NumberStrip::k16).x, 16);
  EXPECT_EQ(table.GlyphSize(NumberStrip::k24).y, 24);
  EXPECT_EQ(table.ChaffCountSize().y, kChaffH);
  EXPECT_EQ(table.YakuMarkSize().x, kMarkW);
  EXPECT_EQ(table.MonthSize().y, kMonthH);
  EXPECT_EQ(table.DeckImage()->Width(), kCardW + 2);
  EXPECT_EQ(table.SpareCardImage().Height(), kCardH + 2);
}

TEST_F(TableTest, LayersTakeTheirPrioritiesAndPlaces) {
  struct Row {
    Layer* layer;
    int32_t priority;
    int x, y;
  };
  // In drawing order, lowest priority first. The player mask sits in the bottom right corner of
  // the frame, and the deck layer starts at (196, 250), 8 pixels up and left of (204, 258).
  const Row rows[] = {
      {table.BackgroundLayer(), 10100, 0, 0},
      {table.PlayerMaskLayer(), 10103, 800 - kPlayerMaskW, 600 - kPlayerMaskH},
      {table.InstructionLayer(), 10104, 0, 0},
      {table.TableLayer(), 10105, 0, 0},
      {table.DeckLayer(), 10106, 204 - 8, 258 - 8},
      {table.ButtonLayer(), 10107, 0, 0},
  };
  // An ASSERT, because the loop below reads a list entry for each row and must not run on a
  // shorter list.
  ASSERT_EQ(list.Count(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(list.At(i), rows[i].layer) << i;  // drawn in priority order
    EXPECT_EQ(rows[i].layer->priority, rows[i].priority) << i;
    EXPECT_EQ(rows[i].layer->position.x, rows[i].x) << i;
    EXPECT_EQ(rows[i].layer->position.y, rows[i].y) << i;
  }
  EXPECT_EQ(table.PlayerMaskLayer()->alpha, 128);
  // The rest are opaque; the background alone is copied, not blended.
  for (Layer* layer : {table.BackgroundLayer(), table.TableLayer(), table.DeckLayer(), table.ButtonLayer()})
    EXPECT_EQ(layer->alpha, 255) << layer->priority;
  EXPECT_FALSE(table.BackgroundLayer()->blend);
  for (Layer* layer : {table.PlayerMaskLayer(), table.TableLayer(), table.DeckLayer(), table.ButtonLayer()})
    EXPECT_TRUE(layer->blend) << layer->priority;
  // The instruction layer is in the list from the start but stays hidden until ShowInstruction
  // gives it a picture.
  EXPECT_FALSE(table.InstructionLayer()->IsDrawn());
  table.RemoveLayers();
  EXPECT_EQ(list.Count(), 0u);
}

// The mask is part of the background picture itself, not a layer of its own. Its weight is 102 of
// 255, or 40 %; blending it in twice would give 1 - 0.6 x 0.6 = 64 % and miss the tolerance
// wherever the two colours differ clearly.
TEST_F(TableTest, NpcMaskIsBlendedIntoTheBackgroundOnceAtItsOpacity) {
  const CImage* bg = table.Picture(TablePicture::kBackground);
  const auto channel = [](uint32_t p, int shift) { return int((p >> shift) & 0xFF); };
  const uint32_t inside = bg->GetPixelRaw(800 - kNpcMaskW, 0);
  // Only the three colour bytes are compared; 102 and 153 add up to 255, so each result is a
  // weighted mean of mask and background.
  for (int shift : {0, 8, 16}) {
    const int expected = (channel(kNpcMaskColour, shift) * 102 + channel(kBackgroundColour, shift) * 153) / 255;
    EXPECT_NEAR(channel(inside, shift), expected, 2) << shift;
  }
  // The pixel just left of the mask and the one just below it keep the plain background colour,
  // which fixes the mask's extent to its own size in the top right corner.
  EXPECT_EQ(bg->GetPixelRaw(800 - kNpcMaskW - 1, 0), kBackgroundColour);
  EXPECT_EQ(bg->GetPixelRaw(799, kNpcMaskH), kBackgroundColour);
}

TEST_F(TableTest, CardAtItsFieldSlotIsTheCellOfItsMonthAndRank) {
  const Point at = koikoi_layout::kField[5];  // (136, 300)
  // Months count from 1 and ranks from 0, so this card is cell column 8, row 2.
  const CFuda card(9, 2);                       // September, third card
  // The four flags are darkened, selected, face down and shadow, in that order; DrawCard takes the
  // same four.
  table.DrawCardOnTable(at.x, at.y, card, false, false, false, true);
  EXPECT_TRUE(HoldsCell(at.x, at.y, 8, 2));
  // The shadow shows two pixels right and below the card.
  EXPECT_EQ(TablePixel(at.x + kCardW + 1, at.y + kCardH + 1), CardPixel(12, 3, kCardW - 1, kCardH - 1));
  // The shadow starts 2 pixels down, so the second row beside the card is still clear.
  EXPECT_EQ(TablePixel(at.x + kCardW, at.y + 1), 0u);
  EXPECT_EQ(Dirty(), (Rect{at.x, at.y, at.x + kCardW + 2, at.y + kCardH + 2}));
}

TEST_F(TableTest, CardPartlyOffTheTableIsClippedNotShifted) {
  const Point at = koikoi_layout::kField[12];  // (-32, 216): the outer column
  // Makes sure the layout really has a slot that begins left of the table, so that clipping
  // matters for its cards.
  ASSERT_LT(at.x, 0);
  table.DrawCardOnTable(-4, at.y, CFuda(3, 0), false, false, false, false);
  // Column 4 of the cell lands at x = 0.
  EXPECT_EQ(TablePixel(0, at.y), CardPixel(2, 0, 4, 0));
  EXPECT_TRUE(HoldsCell(-4, at.y, 2, 0));
  // The table's last pixel is 4 right of and 4 below this corner, so it must show pixel (4, 4) of
  // the cell; the rest of the card and its shadow fall outside.
  table.DrawCardOnTable(795, 595, CFuda(1, 0), false, false, false, true);
  EXPECT_EQ(TablePixel(799, 599), CardPixel(0, 0, 4, 4));
}

// The back shows when either hidden or faceDown is set and the card's shown mark is 0. A nonzero
// shown mark wins over both flags.
TEST_F(TableTest, FaceDownShowsTheBackOnlyOfCardsNotShown) {
  struct Case {
    bool hidden, faceDown;
    uint8_t shown;
    bool back;
  };
  const Case cases[] = {
      {.hidden = false, .faceDown = false, .shown = 0, .back = false},
      {.hidden = false, .faceDown = true, .shown = 0, .back = true},
      {.hidden = false, .faceDown = true, .shown = 1, .back = false},
      {.hidden = true, .faceDown = false, .shown = 0, .back = true},
      {.hidden = true, .faceDown = false, .shown = 1, .back = false},
  };
  // Each case draws over the one before without clearing, so a card also has to cover its
  // predecessor completely.
  for (const Case& c : cases) {
    CFuda card(4, 1);
    card.shown = c.shown;
    table.DrawTableCard(c.hidden, card, 100, 100, false, c.faceDown);
    // Column 12 of the card picture holds no month: its row 0 is the back and its row 3 the
    // shadow.
    EXPECT_TRUE(c.back ? HoldsCell(100, 100, 12, 0) : HoldsCell(100, 100, 3, 1))
        << c.hidden << c.faceDown << int(c.shown);
  }
  // The plain operation too: a shown card drawn with faceDown keeps its face.
  CFuda shown(12, 3);
  shown.shown = 1;
  CImage image(40, 40, 32);
  image.Clear();
  table.DrawCard(&image, 0, 0, shown, false, false, true, false);
  EXPECT_EQ(image.GetPixelRaw(3, 5), CardPixel(11, 3, 3, 5));
}

TEST_F(TableTest, DarkenHalvesColourAndKeepsAlphaSelectedBlendsTheFrame) {
  CImage image(40, 40, 32);
  image.Clear();
  const CFuda card(6, 0);
  table.DrawCard(&image, 5, 5, card, true, false, false, false);
  for (auto [x, y] : {std::pair{0, 0}, {4, 7}, {9, 13}}) {
    const uint32_t p = CardPixel(5, 0, x, y);
    // Each colour byte is halved on its own, rounding down, so 85 becomes 42, and the alpha byte
    // is carried over unchanged.
    const uint32_t halved = (p & 0xFF000000u) | (((p & 0xFF) / 2) | (((p >> 8) & 0xFF) / 2) << 8 |
                                                 (((p >> 16) & 0xFF) / 2) << 16);
    EXPECT_EQ(image.GetPixelRaw(5 + x, 5 + y), halved);
  }
  EXPECT_EQ(image.GetPixelRaw(4, 5), 0u);  // nothing darkened outside the card
  // Drawing again replaces the darkened pixels. The select frame is blended over the card's edge,
  // while 3 pixels in, the card's own colour shows unchanged.
  table.DrawCard(&image, 5, 5, card, false, true, false, false);
  EXPECT_NEAR_COLOUR(image.GetPixelRaw(5, 5), kSelectFrame);
  EXPECT_EQ(image.GetPixelRaw(8, 8), CardPixel(5, 0, 3, 3));
}

TEST_F(TableTest, ClearingCardsDeckAndTable) {
  table.DrawCardOnTable(50, 50, CFuda(2, 2), false, false, false, true);
  // With the last flag false only the card's own area is wiped; with true the 2 pixels of shadow
  // beyond it go too.
  table.ClearCardOnTable(50, 50, false);
  EXPECT_EQ(TablePixel(50 + kCardW - 1, 50 + kCardH - 1), 0u);
  EXPECT_NE(TablePixel(50 + kCardW + 1, 50 + kCardH + 1), 0u);  // the shadow stays
  table.ClearCardOnTable(50, 50, true);
  EXPECT_EQ(TablePixel(50 + kCardW + 1, 50 + kCardH + 1), 0u);

  table.DrawDeckCard(CFuda(7, 1));
  EXPECT_EQ(table.DeckImage()->GetPixelRaw(0, 0), CardPixel(6, 1, 0, 0));
  dirty.Reset();
  table.ClearDeckCard();
  EXPECT_EQ(table.DeckImage()->GetPixelRaw(0, 0), 0u);
  // The deck card is drawn at (0, 0) of the deck picture, but the dirty area is in frame
  // coordinates, so it starts at the deck layer's place, (196, 250).
  EXPECT_EQ(Dirty(), (Rect{196, 250, 196 + kCardW + 2, 250 + kCardH + 2}));

  table.DrawCardOnTable(300, 300, CFuda(1, 1), false, false, false, false);
  table.DrawDeckCard(CFuda(1, 1));
  // Five pixels from 300 reach 304, so (304, 304) is cleared while x = 305 still shows column 5 of
  // the card.
  table.ClearTable(Rectangle::At({300, 300}, {5, 5}));
  EXPECT_EQ(TablePixel(304, 304), 0u);
  EXPECT_EQ(TablePixel(305, 300), CardPixel(0, 1, 5, 0));
  // The deck picture is cleared where the area lies over the deck layer.
  table.ClearTable(Rectangle::At({200, 254}, {4, 4}));
  // The area's corner (200, 254) less the deck layer's (196, 250) is (4, 4) in the deck picture,
  // and (3, 3) lies just outside.
  EXPECT_EQ(table.DeckImage()->GetPixelRaw(4, 4), 0u);
  EXPECT_EQ(table.DeckImage()->GetPixelRaw(3, 3), CardPixel(0, 1, 3, 3));
  // Without an area the whole table and the whole deck picture are cleared.
  table.ClearTable();
  EXPECT_EQ(TablePixel(301, 301), 0u);
  EXPECT_EQ(table.DeckImage()->GetPixelRaw(0, 0), 0u);
}

TEST_F(TableTest, SavedBackgroundComesBackUnderAMovedCard) {
  // The card itself serves as the background here: it is saved, wiped with the rest of the table
  // and must return pixel for pixel.
  table.DrawCardOnTable(200, 100, CFuda(5, 3), false, false, false, true);
  table.SaveCardBackground(200, 100);
  table.ClearTable();
  table.RestoreCardBackground(200, 100);
  EXPECT_TRUE(HoldsCell(200, 100, 4, 3));
  // Saving at the edge reads nothing outside the table.
  table.SaveCardBackground(-5, 595);
  table.RestoreCardBackground(-5, 595);
}

TEST_F(TableTest, SmallCardsComeFromTheSmallCardPicture) {
  table.DrawSmallCardOnTable(590, 499, CFuda(11, 3));
  EXPECT_EQ(TablePixel(590, 499), SmallCardPixel(10, 3, 0, 0));
  EXPECT_EQ(TablePixel(590 + kSmallW - 1, 499 + kSmallH - 1), SmallCardPixel(10, 3, kSmallW - 1, kSmallH - 1));
  // A small card has no shadow, so the dirty area is exactly its own size.
  EXPECT_EQ(Dirty(), (Rect{590, 499, 590 + kSmallW, 499 + kSmallH}));
  // A full-size card goes down first, because clearing a small card wipes a full card's area and a
  // small card alone would not show that.
  table.DrawCardOnTable(590, 499, CFuda(1, 0), false, false, false, false);
  table.ClearSmallCardOnTable(590, 499);
  EXPECT_EQ(TablePixel(590 + kCardW - 1, 499 + kCardH - 1), 0u);  // a full card area
}

// Which glyph (or none) lies at each advance of a drawn number.
std::vector<int> GlyphsAt(const CImage& image, int x, int y, int size, int n) {
  std::vector<int> glyphs;
  for (int i = 0; i < n; ++i) {
    // Samples the middle of each glyph's square, so one pixel decides which glyph lies there.
    const uint32_t p = image.GetPixelRaw(x + i * size + size / 2, y + size / 2);
    // -2 stays for a pixel that is neither clear nor close to a glyph's colour; no expected list
    // contains it, so such a pixel fails the test.
    int found = -2;
    if (p == 0) found = -1;
    // The strip has twelve glyphs: 0 to 9 are the digits, 10 is the minus and 11 the unit.
    for (int g = 0; g < 12; ++g)
      if (Near(p, GlyphColour(size, g))) found = g;
    glyphs.push_back(found);
  }
  return glyphs;
}

TEST_F(TableTest, NumbersArePrintedCutAndPadded) {
  // These match what GlyphsAt returns for a clear place and for the minus.
  constexpr int kBlank = -1, kMinus = 10;
  struct Case {
    int value, width;
    bool blankPad;
    std::vector<int> glyphs;
  };
  // A width above 0 keeps the rightmost glyphs, so 1234 in 3 gives 234 and -123 in 2 loses its
  // minus. Zeros go between the minus and the digits, as in -05. A width of 0 or less prints the
  // number at its natural length.
  const Case cases[] = {
      {.value = 1234, .width = 3, .blankPad = false, .glyphs = {2, 3, 4}},
      {.value = 7, .width = 3, .blankPad = true, .glyphs = {kBlank, kBlank, 7}},
      {.value = 7, .width = 3, .blankPad = false, .glyphs = {0, 0, 7}},
      {.value = -5, .width = 0, .blankPad = true, .glyphs = {kMinus, 5}},
      {.value = -5, .width = 3, .blankPad = false, .glyphs = {kMinus, 0, 5}},
      {.value = -123, .width = 2, .blankPad = true, .glyphs = {2, 3}},
      {.value = 0, .width = -1, .blankPad = false, .glyphs = {0}},
      {.value = 42, .width = 40, .blankPad = false, .glyphs = std::vector<int>(30, 0)},  // width at most 32
  };
  for (const Case& c : cases) {
    for (int size : {16, 24}) {
      // Wide enough for the longest case: 32 glyphs of 24 pixels from x = 4 end at 772.
      CImage image(800, 40, 32);
      image.Clear();
      const int drawn = size == 16 ? table.DrawNumber16(&image, 4, 2, c.value, c.width, c.blankPad, true)
                                   : table.DrawNumber24(&image, 4, 2, c.value, c.width, c.blankPad, false);
      // In the widest case, 42 is cut to 32 glyphs: 30 zeros, which the list checks, and then the
      // two digits, which count only towards the returned width.
      const int expectedGlyphs = c.width > 32 ? 32 : int(c.glyphs.size());
      EXPECT_EQ(drawn, expectedGlyphs * size) << c.value << " " << c.width << " " << size;
      EXPECT_EQ(GlyphsAt(image, 4, 2, size, int(c.glyphs.size())), c.glyphs) << c.value << " " << c.width;
    }
  }
}

TEST_F(TableTest, DigitsAdvanceByTheStripWidth) {
  CImage image(100, 30, 32);
  image.Clear();
  // -1 stands for a blank: nothing is drawn, but the position still moves on by a glyph. A number
  // past the strip's end, such as 12, draws nothing and returns 0.
  EXPECT_EQ(table.DrawDigit(&image, NumberStrip::k24, 0, 0, -1, false), 24);
  EXPECT_EQ(image.GetPixelRaw(10, 10), 0u);
  EXPECT_EQ(table.DrawDigit(&image, NumberStrip::k24, 0, 0, 12, false), 0);
  EXPECT_EQ(table.DrawDigit(&image, NumberStrip::k16, 0, 0, 11, false), 16);
  EXPECT_EQ(image.GetPixelRaw(15, 15), GlyphColour(16, 11));
  table.DrawUnitGlyph(&image, 30, 0, false, 24);
  // The bottom right pixel of the unit drawn at x = 30: 30 + 24 - 1 = 53.
  EXPECT_EQ(image.GetPixelRaw(53, 23), GlyphColour(24, 11));
}

TEST_F(TableTest, ScoreEndsAtItsRightEdgeWithTheUnit) {
  struct Case {
    int value;
    int total;
    std::vector<int> glyphs;  // from the left edge, the unit last
  };
  // Scores are held to five digits, so 123456 and -100000 both show 99999, the second with its
  // minus. The total counts the unit too: minus, five digits and unit are 7 x 24 = 168.
  const Case cases[] = {
      {.value = -5, .total = 72, .glyphs = {10, 5, 11}},
      {.value = 0, .total = 48, .glyphs = {0, 11}},
      {.value = 123456, .total = 144, .glyphs = {9, 9, 9, 9, 9, 11}},
      {.value = -100000, .total = 168, .glyphs = {10, 9, 9, 9, 9, 9, 11}},
  };
  for (const Case& c : cases) {
    // The scores differ in length, so the last one is wiped first; the reset then drops the area
    // that the wiping marked.
    table.ClearTable();
    dirty.Reset();
    // x is the right edge and not part of the score: -5 fills 704 to 775, and the pixel at 776
    // stays clear.
    const int x = 776, y = 470;
    EXPECT_EQ(table.DrawScoreOnTable(x, y, c.value, false, true, 24), c.total) << c.value;
    EXPECT_EQ(GlyphsAt(*table.TableImage(), x - c.total, y, 24, int(c.glyphs.size())), c.glyphs) << c.value;
    EXPECT_EQ(TablePixel(x, y + 12), 0u);
    EXPECT_EQ(Dirty(), (Rect{x - c.total, y, x, y + 24})) << c.value;
  }
}

TEST_F(TableTest, RowPicturesDrawTheirRowOrNothing) {
  CImage image(60, 60, 32);
  const auto at = [&image](int x, int y) { return image.GetPixelRaw(x, y); };
  image.Clear();
  // Yaku and player names count from 0, so 11 is the last row; 12 and -1 draw nothing.
  table.DrawYakuName(&image, 1, 1, 11, false);
  EXPECT_EQ(at(1, 1), RowColour(kYakuNames, 11));
  table.DrawYakuName(&image, 30, 30, 12, false);
  table.DrawYakuName(&image, 30, 30, -1, false);
  table.DrawPlayerName(&image, 30, 30, 12, true);
  EXPECT_EQ(at(30, 30), 0u);
  table.DrawPlayerName(&image, 30, 40, 3, true);
  EXPECT_NEAR_COLOUR(at(30 + kRowW - 1, 40 + kRowH - 1), RowColour(kNames, 3));

  image.Clear();
  // Months count from 1, so 12 takes row 11. Month 13 is ignored and leaves the label already
  // there.
  table.DrawMonthLabel(&image, 0, 10, 12, false);
  EXPECT_EQ(at(0, 10), RowColour(kMonth, 11));
  table.DrawMonthLabel(&image, 0, 10, 13, false);
  EXPECT_EQ(at(0, 10), RowColour(kMonth, 11));
  // Month 0 is not passed over like 13: the last pixel of the label's area must be clear
  // afterwards. The yaku mark -1 below behaves the same way.
  table.DrawMonthLabel(&image, 0, 10, 0, false);
  EXPECT_EQ(at(kMonthW - 1, 10 + kMonthH - 1), 0u);

  image.Clear();
  table.DrawYakuMark(&image, 10, 10, 4, YakuMarkColour::kBlue);
  EXPECT_EQ(at(10, 10), RowColour(kBlue, 4));
  table.DrawYakuMark(&image, 10, 10, 12, YakuMarkColour::kRed);
  // A colour value that is neither red nor blue draws nothing, so the blue mark of row 4 has to
  // survive this call and the one before.
  table.DrawYakuMark(&image, 10, 10, 1, static_cast<YakuMarkColour>(2));
  EXPECT_EQ(at(10, 10), RowColour(kBlue, 4));
  table.DrawYakuMark(&image, 10, 10, -1, YakuMarkColour::kRed);
  EXPECT_EQ(at(10 + kMarkW - 1, 10 + kMarkH - 1), 0u);
}

TEST_F(TableTest, ChaffCountHangsFromItsBottomRightCorner) {
  DebugLines lines;
  lines.Start();
  // The point is the corner just past the picture's bottom right pixel. Counts start at 1, so 13
  // takes row 12.
  table.DrawChaffCountOnTable(692, 506, 13, true);
  EXPECT_NEAR_COLOUR(TablePixel(692 - kChaffW, 506 - kChaffH), RowColour(kChaff, 12));
  EXPECT_NEAR_COLOUR(TablePixel(691, 505), RowColour(kChaff, 12));
  EXPECT_EQ(TablePixel(692, 506), 0u);
  EXPECT_EQ(Dirty(), (Rect{692 - kChaffW, 506 - kChaffH, 692, 506}));
  table.ClearTable();
  for (int count : {0, -3, 25}) table.DrawChaffCountOnTable(692, 506, count, true);
  EXPECT_EQ(TablePixel(691, 505), 0u);
  lines.Stop();
  const std::vector<std::string> logged = lines.Lines();
  // The captured output must hold the "?" line exactly once, although three counts outside 1 to 24
  // were passed.
  EXPECT_EQ(std::count(logged.begin(), logged.end(), "?\n"), 1);
}

TEST_F(TableTest, DealerMarkShowsAndClears) {
  table.DrawOyaMark(24, 406, true);
  EXPECT_NEAR_COLOUR(TablePixel(24 + kOyaW - 1, 406 + kOyaH - 1), kOyaColour);
  EXPECT_EQ(Dirty(), (Rect{24, 406, 24 + kOyaW, 406 + kOyaH}));
  // Clearing wipes the place that the same coordinates drew to, so callers pass the same point
  // both times.
  table.DrawOyaMark(24, 406, false);
  EXPECT_EQ(TablePixel(24, 406), 0u);
}

TEST_F(TableTest, InstructionIsCentredInItsStripAndHides) {
  table.ShowInstruction(Instruction::kHandCard);
  Layer* layer = table.InstructionLayer();
  EXPECT_TRUE(layer->IsDrawn());
  // x = 8 + (506 - 200 - 8) / 2, y = 456 + (498 - 30 - 456) / 2.
  EXPECT_EQ(layer->position.x, 157);
  EXPECT_EQ(layer->position.y, 462);
  EXPECT_EQ(layer->Area().right - layer->Area().left, kTefudaW);
  // The whole strip is marked, not just the picture in it, so an instruction of another size that
  // stood there before is repainted as well.
  EXPECT_EQ(Dirty(), (Rect{8, 456, 506, 498}));
  table.ShowInstruction(Instruction::kFieldCard);
  EXPECT_EQ(layer->position.x, 8 + (506 - kBafudaW - 8) / 2);
  EXPECT_EQ(layer->position.y, 456 + (498 - kBafudaH - 456) / 2);  // 466, rounded down
  EXPECT_EQ(layer->Area().bottom - layer->Area().top, kBafudaH);
  // A value that names no instruction leaves the current one on show; only kHide takes it away.
  table.ShowInstruction(static_cast<Instruction>(2));
  EXPECT_TRUE(layer->IsDrawn());
  table.ShowInstruction(Instruction::kHide);
  EXPECT_FALSE(layer->IsDrawn());
}

TEST_F(TableTest, GuideIsCentredAboveTheCards) {
  const Rectangle cards = Rectangle::At({80, 216}, {106, kCardH});  // two field cards
  table.ShowCardGuide(cards, true);
  // The guide is centred on the cards' width and its bottom edge touches their top. It goes into
  // the button layer's picture, not the table's.
  const int x = 80 + (106 - kGuideW) / 2, y = 216 - kGuideH;
  const CImage* buttons = table.ButtonImage();
  EXPECT_NEAR_COLOUR(buttons->GetPixelRaw(x, y), kGuideColour);
  EXPECT_EQ(buttons->GetPixelRaw(x - 1, y), 0u);
  EXPECT_NEAR_COLOUR(buttons->GetPixelRaw(x + kGuideW - 1, y + kGuideH - 1), kGuideColour);
  EXPECT_EQ(Dirty(), (Rect{x, y, x + kGuideW, y + kGuideH}));
  // Clearing works out the place from the cards again, so it needs the same rectangle that showed
  // the guide.
  table.ShowCardGuide(cards, false);
  EXPECT_EQ(buttons->GetPixelRaw(x, y), 0u);
}

TEST_F(TableTest, OnLayerOperationsDrawIntoThatLayerAndMarkItsArea) {
  CImage panel(200, 100, 32);
  panel.Clear();
  Layer layer(&panel);
  layer.priority = 10109;
  const POINT at{300, 200};
  layer.SetPosition(&at);
  list.Add(&layer);
  // Drops anything that adding the layer marked, so the next check sees only the number's area.
  dirty.Reset();
  EXPECT_EQ(table.DrawNumber16OnLayer(&layer, 10, 20, 42, 0, true, true), 32);
  EXPECT_NEAR_COLOUR(panel.GetPixelRaw(10 + 8, 20 + 8), GlyphColour(16, 4));
  // Positions count from the layer's corner and dirty areas from the frame's: 300 + 10 = 310 and
  // 200 + 20 = 220, and two glyphs of 16 pixels end at 342.
  EXPECT_EQ(Dirty(), (Rect{310, 220, 342, 236}));
  dirty.Reset();
  table.DrawPlayerNameOnLayer(&layer, 0, 0, 2, false);
  EXPECT_EQ(panel.GetPixelRaw(0, 0), RowColour(kNames, 2));
  EXPECT_EQ(Dirty(), (Rect{300, 200, 300 + kRowW, 200 + kRowH}));
  dirty.Reset();
  table.DrawUnitGlyphOnLayer(&layer, 50, 50, false, 16);
  EXPECT_EQ(panel.GetPixelRaw(50, 50), GlyphColour(16, 11));
  EXPECT_EQ(Dirty(), (Rect{350, 250, 366, 266}));
  // The layer is local and is destroyed before the fixture's list, so it has to leave the list
  // here.
  list.Remove(&layer);
}

TEST(TableMissingPictures, EverySizeFollowsTheBlankFailurePicture) {
  // With nothing in the archive, every picture falls back to the blank 800 x 600 one, and each
  // size is that picture divided by its columns and rows.
  SysArchive empty(std::map<std::string, std::vector<uint8_t>>{});
  KoikoiTable table;
  // 800 x 600 cut into the pictures' cells and rows.
  EXPECT_EQ(table.CardSize().x, 800 / 13);
  EXPECT_EQ(table.CardSize().y, 600 / 4);
  EXPECT_EQ(table.SmallCardSize().x, 800 / 12);
  // A number strip is one glyph wide, so its glyphs take the full 800 pixels; twelve rows give a
  // height of 50.
  EXPECT_EQ(table.GlyphSize(NumberStrip::k16).x, 800);
  EXPECT_EQ(table.GlyphSize(NumberStrip::k24).y, 50);
  EXPECT_EQ(table.ChaffCountSize().y, 25);
  EXPECT_EQ(table.YakuNameSize().y, 50);
  EXPECT_EQ(table.DeckImage()->Width(), 800 / 13 + 2);
  // The mask is placed at 800 less its own width, and the blank picture is 800 wide.
  EXPECT_EQ(table.PlayerMaskLayer()->position.x, 0);
  // Everything draws (blank) without reading or writing outside a picture.
  table.DrawCardOnTable(-32, 216, CFuda(1, 0), true, true, true, true);
  table.DrawCardOnTable(790, 590, CFuda(12, 3), true, true, false, true);
  // The score advances by the 24 passed to it, so minus, digit and unit make 72 even here, whereas
  // DrawNumber24OnTable advances by the picture's width, 800 a glyph.
  EXPECT_EQ(table.DrawScoreOnTable(776, 470, -5, true, true, 24), 72);
  EXPECT_EQ(table.DrawNumber24OnTable(0, 0, 12345, 5, false, true), 5 * 800);
  table.DrawChaffCountOnTable(692, 506, 3, true);
  table.DrawYakuMarkOnTable(464, 456, 0, YakuMarkColour::kRed);
  table.DrawMonthLabelOnTable(180, 160, 1, true);
  table.ShowInstruction(Instruction::kHandCard);
  table.ShowCardGuide(Rectangle::At({8, 512}, {56, 72}), true);
  table.SaveCardBackground(790, 590);
  table.RestoreCardBackground(-10, -10);
  EXPECT_EQ(table.TableImage()->GetPixelRaw(0, 0), 0u);
}

// Every picture keeps its transparency but the small cards and the
// background, which are loaded opaque.
TEST(TablePictures, EveryPictureButTheSmallCardsAndTheBackgroundKeepsItsAlpha) {
  struct Case {
    TablePicture picture;
    const char* name;
    int w, h;
    bool keepsAlpha;
  };
  const Case cases[] = {
      {TablePicture::kCards, "card.png", 13 * kCardW, 4 * kCardH, true},
      {TablePicture::kSmallCards, "cards.png", 12 * kSmallW, 4 * kSmallH, false},
      {TablePicture::kCardSelect, "cardSelect.png", kCardW, kCardH, true},
      {TablePicture::kOyaMark, "oyaMark.png", kOyaW, kOyaH, true},
      {TablePicture::kGuide, "guide.png", kGuideW, kGuideH, true},
      {TablePicture::kNumbers16, "kpNumbers16.png", 16, 12 * 16, true},
      {TablePicture::kNumbers24, "kpNumbers24.png", 24, 12 * 24, true},
      {TablePicture::kYakuNames, "kpYakuNames.png", kRowW, 12 * kRowH, true},
      {TablePicture::kPlayerNames, "kpNames.png", kRowW, 12 * kRowH, true},
      {TablePicture::kChaffCount, "kasufudaCount.png", kChaffW, 24 * kChaffH, true},
      {TablePicture::kYakuRed, "yakuRed.png", kMarkW, 12 * kMarkH, true},
      {TablePicture::kYakuBlue, "yakuBlue.png", kMarkW, 12 * kMarkH, true},
      {TablePicture::kMonth, "month.png", kMonthW, 12 * kMonthH, true},
      {TablePicture::kBackground, "koikoiBG.png", 800, 600, false},
      {TablePicture::kNpcMask, "masknpc.png", kNpcMaskW, kNpcMaskH, true},
      {TablePicture::kPlayerMask, "maskplayer.png", kPlayerMaskW, kPlayerMaskH, true},
  };
  std::map<std::string, std::vector<uint8_t>> pictures;
  // Each picture clear in its top-left pixel, opaque elsewhere.
  for (const Case& c : cases)
    pictures[c.name] = EncodePng(c.w, c.h, [](int x, int y) { return x == 0 && y == 0 ? Pixel(9, 9, 9, 0) : Pixel(9, 9, 9); });
  SysArchive archive(pictures);
  KoikoiTable table;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CImage* picture = table.Picture(c.picture);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Width(), c.w) << "loaded";
    // The corner pixel was encoded fully clear: its alpha stays 0 where transparency is kept and
    // becomes 255 where the picture is loaded opaque.
    EXPECT_EQ(picture->GetPixelRaw(0, 0) >> 24, c.keepsAlpha ? 0u : 255u);
  }
}

// A row picture taller than its twelve rows shows nothing past the twelfth:
// no thirteenth month, no thirteenth yaku mark.
TEST(TablePictures, NothingPastTheTwelfthRowOfATallerPicture) {
  auto pictures = FixturePictures();
  // Three extra pixel rows do not change the cell height, since (12 x kMonthH + 3) / 12 still
  // rounds down to kMonthH. They are the start of a thirteenth row that month 13 could wrongly
  // pick up.
  pictures["month.png"] = EncodePng(kMonthW, 12 * kMonthH + 3, [](int, int y) { return RowColour(kMonth, y / kMonthH); });
  pictures["yakuRed.png"] = EncodePng(kMarkW, 12 * kMarkH + 2, [](int, int y) { return RowColour(kRed, y / kMarkH); });
  SysArchive archive(pictures);
  KoikoiTable table;
  CImage image(40, 40, 32);
  image.Clear();
  table.DrawMonthLabel(&image, 5, 5, 13, false);
  table.DrawYakuMark(&image, 5, 20, 12, YakuMarkColour::kRed);
  EXPECT_EQ(image.GetPixelRaw(5, 5), 0u);
  EXPECT_EQ(image.GetPixelRaw(5, 20), 0u);
  table.DrawMonthLabel(&image, 5, 5, 12, false);
  EXPECT_EQ(image.GetPixelRaw(5, 5), RowColour(kMonth, 11));
}

// A picture cut down to less than a pixel a cell, or grey (8-bit), counts as
// missing: the blank picture stands in, every size follows it, and the debug
// output names the picture once.
TEST(TableMissingPictures, TinyGreyAndDamagedPicturesCountAsMissingAndAreNamedOnce) {
  auto pictures = FixturePictures();
  pictures["card.png"] = EncodePng(12, 3, [](int, int) { return Pixel(1, 1, 1); });  // cells of 0 x 0
  // Eleven pixel rows for twelve glyphs give a height of 0, which is enough to reject the picture
  // although its width is right.
  pictures["kpNumbers24.png"] = EncodePng(24, 11, [](int, int) { return Pixel(1, 1, 1); });
  pictures["oyaMark.png"] = MakePng({6, 6, PNG_COLOR_TYPE_GRAY, 8});  // loads as 8-bit
  std::vector<uint8_t> cut = pictures["kasufudaCount.png"];
  // Half a PNG file still begins like a picture but cannot be decoded in full.
  cut.resize(cut.size() / 2);
  pictures["kasufudaCount.png"] = cut;
  // One pixel a cell is small, but a picture.
  pictures["cards.png"] = EncodePng(12, 4, [](int, int) { return Pixel(7, 7, 7); });
  SysArchive archive(pictures);
  DebugLines lines;
  lines.Start();
  // The pictures are loaded and checked in the constructor, so the capture needs to cover only
  // this line.
  KoikoiTable table;
  lines.Stop();
  EXPECT_EQ(table.CardSize().x, 800 / 13);
  EXPECT_EQ(table.CardSize().y, 600 / 4);
  EXPECT_EQ(table.GlyphSize(NumberStrip::k24).y, 600 / 12);
  EXPECT_EQ(table.ChaffCountSize().y, 600 / 24);
  EXPECT_EQ(table.Picture(TablePicture::kOyaMark)->Width(), 800);
  const std::vector<std::string> logged = lines.Lines();
  for (const std::string name : {"card.png", "kpNumbers24.png", "oyaMark.png", "kasufudaCount.png"}) {
    const auto named = std::count_if(logged.begin(), logged.end(), [&](const std::string& line) {
      // The space before the name makes it match as a whole word, after the prefix that the table
      // puts on its messages.
      return line.rfind("KoikoiTable : ", 0) == 0 && line.find(" " + name) != std::string::npos;
    });
    EXPECT_EQ(named, 1) << name;
  }
  // The pictures that loaded are not named.
  for (const std::string& line : logged) EXPECT_EQ(line.find("cards.png"), std::string::npos) << line;
  // 12 x 4 pixels for 12 x 4 cards leave 1 x 1 a cell, the smallest size that still counts as a
  // picture.
  EXPECT_EQ(table.SmallCardSize().x, 1);
  EXPECT_EQ(table.SmallCardSize().y, 1);
  table.DrawCardOnTable(10, 10, CFuda(1, 0), true, false, false, true);
  EXPECT_EQ(table.TableImage()->GetPixelRaw(10 + 5, 10 + 5), 0u);
  table.DrawOyaMark(24, 406, true);
  EXPECT_EQ(table.TableImage()->GetPixelRaw(24, 406), 0u);
}

}  // namespace
