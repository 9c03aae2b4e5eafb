// The rectangle's one convention: the left and top edges lie on it, the
// right and bottom edges just outside.
#include "platform/Geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(Rectangle, CoversFromItsLeftAndTopEdgeUpToButNotItsRightAndBottomEdge) {
  constexpr Rectangle r{10, 20, 30, 40};
  struct Case {
    int x, y;
    bool inside;
  };
  // The first row holds the four covered corners, 29 and 39 being the last covered column and row,
  // and one inner point. The second steps just past each edge in turn and lands on the outer
  // corner.
  const Case cases[] = {
      {10, 20, true},  {29, 39, true},  {29, 20, true},  {10, 39, true},  {20, 30, true},
      {9, 20, false},  {10, 19, false}, {30, 20, false}, {10, 40, false}, {30, 40, false},
      {-10, -20, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(r.Contains(Point{c.x, c.y}), c.inside) << c.x << "," << c.y;
  }
  EXPECT_EQ(r.Width(), 20);
  EXPECT_EQ(r.Height(), 20);
  EXPECT_FALSE(r.IsEmpty());
}

TEST(Rectangle, OneWithNoWidthOrHeightCoversNothing) {
  // The third rectangle runs backwards, from left 9 to right 5, and must count as empty like those
  // of zero width or height. The grid from 4 to 10 reaches past every edge.
  for (const Rectangle& r : {Rectangle{5, 5, 5, 9}, Rectangle{5, 5, 9, 5}, Rectangle{9, 5, 5, 9}}) {
    EXPECT_TRUE(r.IsEmpty());
    for (int x = 4; x <= 10; ++x)
      for (int y = 4; y <= 10; ++y) EXPECT_FALSE(r.Contains(x, y)) << x << "," << y;
  }
  EXPECT_TRUE(Rectangle{}.IsEmpty());
  EXPECT_FALSE(Rectangle{}.Contains(0, 0));
}

TEST(Rectangle, IsMadeFromACornerAndASizeAndMovesWhole) {
  // The size is added to the corner: 40 + 134 = 174 and 68 + 100 = 168.
  EXPECT_EQ(Rectangle::At(Point{40, 68}, Size{134, 100}), (Rectangle{40, 68, 174, 168}));
  EXPECT_EQ((Rectangle{1, 2, 3, 4}.TopLeft()), (Point{1, 2}));
  EXPECT_EQ((Rectangle{544, 92, 787, 124}.OffsetBy(Point{-4, 6})), (Rectangle{540, 98, 783, 130}));
  EXPECT_NE((Rectangle{1, 2, 3, 4}), (Rectangle{1, 2, 3, 5}));
}

}  // namespace
