/*
 * Tests the list of screen areas to redraw, which holds up to 100 slots on an 800 by 600 screen.
 * The first tests state results by hand, and a pixel map then checks that the valid slots are
 * disjoint and cover exactly the input. After that PlainRects, a simple model of the same rules,
 * gets the same calls as the list and is compared with it after each one. Slot order, invalid
 * slots and return values count too, so covering the same pixels with different rectangles fails.
 */
#include "runtime/display/DirtyRectList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <climits>
#include <random>
#include <string>
#include <vector>

namespace {

// Skips invalid slots, so a position in the result need not equal the slot's index in the list.
std::vector<RECT> ValidRects(const DirtyRectList& list) {
  std::vector<RECT> out;
  for (int i = 0; i < list.Count(); ++i)
    if (list.IsValid(i)) out.push_back(list.Rect(i));
  return out;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(DirtyRects, OversizedRectangleMakesWholeScreen) {
  DirtyRectList list;
  RECT r{-10, -10, 900, 700};
  EXPECT_TRUE(list.Add(&r));
  EXPECT_TRUE(list.IsFull());
  ASSERT_EQ(list.Count(), 1);
  EXPECT_TRUE(Same(list.Rect(0), RECT{0, 0, 800, 600}));
  RECT more{1, 1, 2, 2};
  // A full list refuses further rectangles, as the whole screen is already covered.
  EXPECT_FALSE(list.Add(&more));
  EXPECT_EQ(list.Count(), 1);
}

TEST(DirtyRects, OverlapIsSplitIntoStripsBelowThenRight) {
  DirtyRectList list;
  RECT a{0, 0, 100, 100}, b{50, 50, 150, 150};
  list.Add(&a);
  list.Add(&b);
  auto rects = ValidRects(list);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_TRUE(Same(rects[0], a));
  // Below a's bottom edge at 100, b leaves {50,100,150,150}. What remains is {50,50,150,100}, of
  // which the part right of 100 becomes the second strip.
  EXPECT_TRUE(Same(rects[1], RECT{50, 100, 150, 150}));
  EXPECT_TRUE(Same(rects[2], RECT{100, 50, 150, 100}));
  EXPECT_TRUE(Same(list.Bounds(), RECT{0, 0, 150, 150}));
}

TEST(DirtyRects, ContainingRectangleInvalidatesSlotWithoutFreeingIt) {
  DirtyRectList list;
  RECT small{10, 10, 20, 20}, big{0, 0, 50, 50}, inside{5, 5, 6, 6};
  list.Add(&small);
  list.Add(&big);
  // The covered slot still counts towards the limit of 100; it is only marked invalid.
  EXPECT_EQ(list.Count(), 2);
  EXPECT_FALSE(list.IsValid(0));
  EXPECT_TRUE(list.IsValid(1));
  // True although no slot is added: false is kept for input that is null, empty or off the screen,
  // and for a full list.
  EXPECT_TRUE(list.Add(&inside));  // already covered
  EXPECT_EQ(list.Count(), 2);
  RECT empty{5, 5, 5, 9}, off{900, 0, 950, 10};
  EXPECT_FALSE(list.Add(&empty));
  EXPECT_FALSE(list.Add(&off));
  EXPECT_FALSE(list.Add(nullptr));
}

TEST(DirtyRects, HundredAndFirstSlotTurnsIntoWholeScreen) {
  DirtyRectList list;
  for (int i = 0; i < 100; ++i) {
    // Squares of 10 pixels, 40 apart and twenty to a row, so none meet and each takes one slot.
    // For i = 99 the square is {760,160,770,170}.
    RECT r{(i % 20) * 40, (i / 20) * 40, (i % 20) * 40 + 10, (i / 20) * 40 + 10};
    ASSERT_TRUE(list.Add(&r));
  }
  EXPECT_EQ(list.Count(), 100);
  EXPECT_FALSE(list.IsFull());
  RECT r{700, 500, 710, 510};
  EXPECT_TRUE(list.Add(&r));
  EXPECT_TRUE(list.IsFull());
  EXPECT_EQ(list.Count(), 1);
  EXPECT_FALSE(list.Add(&r));
  list.Reset();
  EXPECT_FALSE(list.IsFull());
  EXPECT_EQ(list.Count(), 0);
  // Empty bounds are inside out, so that taking the minimum and maximum with the first rectangle
  // yields that rectangle.
  EXPECT_TRUE(Same(list.Bounds(), RECT{800, 600, 0, 0}));
}

// Random streams: the valid rectangles never overlap, stay on screen and cover
// exactly the clipped inputs; beyond 100 slots the whole screen is dirty.
TEST(DirtyRects, RandomStreamsKeepDisjointExactCover) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 300; ++round) {
    DirtyRectList list;
    std::vector<uint8_t> want(800 * 600, 0);
    const int adds = 1 + int(rng() % 40);
    for (int k = 0; k < adds; ++k) {
      // Every third round allows widths up to 400, which makes overlaps far more common.
      const int w = 1 + int(rng() % (round % 3 == 0 ? 400 : 60)), h = 1 + int(rng() % 80);
      RECT r{int(rng() % 900) - 50, int(rng() % 700) - 50, 0, 0};
      r.right = r.left + w;
      r.bottom = r.top + h;
      list.Add(&r);
      for (int y = std::max(r.top, 0); y < std::min(r.bottom, 600); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, 800); ++x) want[y * 800 + x] = 1;
    }
    ASSERT_LE(list.Count(), 100);
    // A full list covers more than was added, so the exact comparison below would not hold.
    if (list.IsFull()) continue;
    std::vector<uint8_t> got(800 * 600, 0);
    for (const RECT& r : ValidRects(list)) {
      ASSERT_GE(r.left, 0);
      ASSERT_GE(r.top, 0);
      ASSERT_LE(r.right, 800);
      ASSERT_LE(r.bottom, 600);
      ASSERT_LE(list.Bounds().left, r.left);
      ASSERT_GE(list.Bounds().right, r.right);
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          // A pixel that is already set belongs to two valid slots.
          ASSERT_EQ(got[y * 800 + x], 0) << "overlap at " << x << "," << y << " round " << round;
          got[y * 800 + x] = 1;
        }
    }
    ASSERT_EQ(got, want) << "round " << round;
  }
}

// The rules written plainly, one slot at a time: every Add must leave the
// list exactly as this leaves it, slot for slot.
class PlainRects {
 public:
  static constexpr int kMax = 100;
  PlainRects() { Reset(); }
  void Reset() {
    full = false;
    count = 0;
    rects.assign(kMax, RECT{});
    valid.assign(kMax, false);
    bounds = RECT{800, 600, 0, 0};
  }
  // Only slot 0 is rewritten; a count of 1 puts the old contents of the others out of use.
  void MarkFull() {
    full = true;
    count = 1;
    bounds = rects[0] = RECT{0, 0, 800, 600};
    valid[0] = true;
  }
  bool Append(const RECT& r) {
    if (count >= kMax) return false;
    rects[count] = r;
    valid[count++] = true;
    return true;
  }
  // Clips the rectangle, invalidates the slots it covers, then looks at the first slot it partly
  // overlaps. Without one the rectangle is appended; otherwise the parts outside that slot are
  // added recursively, so each is tested against the remaining slots as well. False means that the
  // list is full or that nothing lies on the screen.
  bool Add(const RECT& in) {
    if (full) return false;
    // Tested before clipping, so with 100 slots in use even an empty or off-screen rectangle makes
    // the whole screen dirty.
    if (count >= kMax) {
      MarkFull();
      return true;
    }
    const RECT r{std::max(in.left, 0), std::max(in.top, 0), std::min(in.right, 800), std::min(in.bottom, 600)};
    if (r.left >= r.right || r.top >= r.bottom) return false;
    if (r.left == 0 && r.top == 0 && r.right == 800 && r.bottom == 600) {
      MarkFull();
      return true;
    }
    // Strips lie inside r, so the recursive calls below leave the bounds unchanged.
    bounds = RECT{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                  std::max(bounds.bottom, r.bottom)};
    if (count == 0) return Append(r);
    int first = -1;
    for (int i = 0; i < count; ++i) {
      if (!valid[i]) continue;
      const RECT& s = rects[i];
      const bool inside = s.left >= r.left && s.top >= r.top && s.right <= r.right && s.bottom <= r.bottom;
      const bool overlaps = s.left < r.right && r.left < s.right && s.top < r.bottom && r.top < s.bottom;
      // The loop runs on after first is found, because later slots may still be covered and must
      // be invalidated. An inside-out slot can pass this test too, as only its edges are compared.
      if (inside)
        valid[i] = false;
      else if (first < 0 && overlaps)
        first = i;
    }
    if (first < 0) return Append(r);
    // A copy, because a recursive Add may end in MarkFull, which overwrites slot 0 while the edges
    // are still needed.
    const RECT o = rects[first];
    RECT n = r;
    if (n.left >= o.left && n.top >= o.top && n.right <= o.right && n.bottom <= o.bottom) return true;
    // The order decides which slots result: the top and bottom strips take the full width, and the
    // side strips only the height shared with o. With o {40,0,60,100} and n {0,40,100,60} there is
    // no top or bottom strip, only {0,40,40,60} and {60,40,100,60}.
    if (n.top < o.top) {
      // A strip cut from a normal slot is non-empty and on the screen, so false means the list
      // became full on the way and the remaining strips are already covered.
      if (!Add(RECT{n.left, n.top, n.right, o.top})) return false;
      n.top = o.top;
    }
    if (n.bottom > o.bottom) {
      if (!Add(RECT{n.left, o.bottom, n.right, n.bottom})) return false;
      n.bottom = o.bottom;
    }
    if (n.left < o.left) {
      if (!Add(RECT{n.left, n.top, o.left, n.bottom})) return false;
      n.left = o.left;
    }
    if (n.right > o.right) {
      if (!Add(RECT{o.right, n.top, n.right, n.bottom})) return false;
    }
    return true;
  }

  bool full;
  int count;
  std::vector<RECT> rects;
  std::vector<bool> valid;
  RECT bounds;
};

// The whole state, every slot up to the count, valid or not.
void ExpectSameAsPlain(const DirtyRectList& list, const PlainRects& plain, const std::string& where) {
  ASSERT_EQ(list.IsFull(), plain.full) << where;
  ASSERT_EQ(list.Count(), plain.count) << where;
  ASSERT_TRUE(Same(list.Bounds(), plain.bounds)) << where;
  for (int i = 0; i < plain.count; ++i) {
    ASSERT_EQ(list.IsValid(i), plain.valid[i]) << where << " slot " << i;
    ASSERT_TRUE(Same(list.Rect(i), plain.rects[i])) << where << " slot " << i;
  }
}

struct AddCase {
  const char* name;
  std::vector<RECT> adds;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

// Where the edges meet, touch by one pixel, contain or cross one another, at
// the screen's edges and beyond them.
const AddCase kAddCases[] = {
    {"identical", {{10, 10, 20, 20}, {10, 10, 20, 20}}},
    {"touching right edge", {{10, 10, 20, 20}, {20, 10, 30, 20}}},
    {"touching bottom edge", {{10, 10, 20, 20}, {10, 20, 20, 30}}},
    {"one pixel over the right", {{10, 10, 20, 20}, {19, 10, 30, 20}}},
    {"one pixel over the left", {{10, 10, 20, 20}, {0, 10, 11, 20}}},
    {"one pixel over the top", {{10, 10, 20, 20}, {10, 0, 20, 11}}},
    {"one pixel over the bottom", {{10, 10, 20, 20}, {10, 19, 20, 30}}},
    {"corner to corner", {{10, 10, 20, 20}, {20, 20, 30, 30}, {19, 19, 21, 21}}},
    {"inside, same left and top", {{10, 10, 40, 40}, {10, 10, 20, 20}}},
    {"inside, same right and bottom", {{10, 10, 40, 40}, {30, 30, 40, 40}}},
    {"covering, same edges but one", {{10, 10, 20, 20}, {10, 10, 20, 21}}},
    {"covering several then crossing", {{10, 10, 20, 20}, {30, 10, 40, 20}, {50, 10, 60, 20}, {0, 0, 45, 30}}},
    {"cross", {{40, 0, 60, 100}, {0, 40, 100, 60}}},
    {"frame around a hole", {{0, 0, 100, 10}, {0, 90, 100, 100}, {0, 10, 10, 90}, {90, 10, 100, 90}, {5, 5, 95, 95}}},
    {"at the screen's edges", {{0, 0, 1, 1}, {799, 599, 800, 600}, {-5, -5, 1, 1}, {799, 599, 900, 900}}},
    {"past the screen", {{-100, 100, 0, 200}, {800, 0, 900, 10}, {100, 600, 200, 700}, {-10, -10, 5, 5}}},
    {"whole screen after some", {{10, 10, 20, 20}, {-1, -1, 801, 601}, {0, 0, 1, 1}}},
    {"columns of one pixel", {{0, 0, 1, 600}, {2, 0, 3, 600}, {0, 0, 3, 1}}},
};

class AddCases : public ::testing::TestWithParam<AddCase> {};

// In "corner to corner" the first two squares only touch, so both are kept. The third,
// {19,19,21,21}, is cut by slot 0 into {19,20,21,21} and {20,19,21,20}. The first piece then meets
// slot 1 and shrinks to {19,20,20,21}, giving four slots.
TEST_P(AddCases, LeaveTheSlotsThePlainRulesLeave) {
  DirtyRectList list;
  PlainRects plain;
  for (size_t k = 0; k < GetParam().adds.size(); ++k) {
    const RECT r = GetParam().adds[k];
    ASSERT_EQ(list.Add(&r), plain.Add(r)) << "add " << k;
    ExpectSameAsPlain(list, plain, "add " + std::to_string(k));
  }
}

INSTANTIATE_TEST_SUITE_P(DirtyRects, AddCases, ::testing::ValuesIn(kAddCases),
                         [](const ::testing::TestParamInfo<AddCase>& info) {
                           std::string name = info.param.name;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must still differ from one another after the
                           // replacement.
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// Streams of small rectangles, as moving sprites leave them, and of large
// ones, up to and past the hundredth slot; now and then the slots are widened
// to even edges in place, as the compose does, before more are added.
TEST(DirtyRects, StreamsLeaveTheSlotsThePlainRulesLeave) {
  std::mt19937 rng(77);
  for (int round = 0; round < 400; ++round) {
    DirtyRectList list;
    PlainRects plain;
    const int most = round % 4 == 0 ? 400 : 60;
    // Up to 160 rectangles, so that some rounds can run past the hundredth slot.
    const int adds = 1 + int(rng() % 160);
    for (int k = 0; k < adds; ++k) {
      const int w = 1 + int(rng() % unsigned(most)), h = 1 + int(rng() % unsigned(round % 3 == 0 ? 200 : 40));
      const RECT r{int(rng() % 900) - 50, int(rng() % 700) - 50, 0, 0};
      const RECT add{r.left, r.top, r.left + w, r.top + h};
      ASSERT_EQ(list.Add(&add), plain.Add(add)) << "round " << round << " add " << k;
      if (rng() % 50 == 0) {
        for (int i = 0; i < list.Count(); ++i) {
          // Left is rounded down and right up to even values: 7 to 13 becomes 6 to 14. Widened
          // slots may overlap one another, so this test compares with the model and does not ask
          // for disjoint slots.
          list.Rect(i).left &= ~1;
          list.Rect(i).right = (list.Rect(i).right + 1) & ~1;
          plain.rects[i] = list.Rect(i);
        }
      }
      ExpectSameAsPlain(list, plain, "round " + std::to_string(round) + " add " + std::to_string(k));
      // From here both sides would refuse every further rectangle.
      if (list.IsFull()) break;
    }
  }
}

// A slot moved in place is met where it now lies, not where it was added.
TEST(DirtyRects, SlotChangedInPlaceIsMetWhereItNowLies) {
  DirtyRectList list;
  PlainRects plain;
  const RECT first{0, 0, 10, 10}, moved{500, 500, 520, 520}, next{510, 510, 530, 530};
  list.Add(&first);
  plain.Add(first);
  // This write bypasses Add, so the bounds still describe the old place. Edges remembered from the
  // first Add would show no overlap, and next would be appended whole, giving two slots instead of
  // three.
  list.Rect(0) = plain.rects[0] = moved;
  ASSERT_EQ(list.Add(&next), plain.Add(next));
  ExpectSameAsPlain(list, plain, "after the move");
  auto rects = ValidRects(list);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_TRUE(Same(rects[1], RECT{510, 520, 530, 530}));
  EXPECT_TRUE(Same(rects[2], RECT{520, 510, 530, 520}));
}

// Slots appended as they are, empty or at the ends of the integers, are
// covered and met by the plain rules too.
TEST(DirtyRects, AppendedSlotsOfAnyEdgesAreTestedByThePlainRules) {
  // Edges at the ends of the integers make widths overflow if they are computed by subtraction;
  // direct comparison of edges has no such limit.
  const RECT odd[] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
                      {15, 15, 15, 15},                    {15, 15, 14, 30},
                      {INT_MIN, 10, 12, 20},               {12, 10, INT_MAX, 20},
                      {10, 10, 20, 20},                    {30, 30, 30, 40}};
  const RECT adds[] = {{10, 10, 20, 20}, {0, 0, 40, 40}, {14, 0, 16, 100}, {5, 5, 6, 6}};
  for (const RECT& a : adds) {
    DirtyRectList list;
    PlainRects plain;
    for (const RECT& r : odd) {
      ASSERT_TRUE(list.Append(&r));
      plain.Append(r);
    }
    // The first slot contains each added rectangle, so Add appends nothing and only invalidates
    // covered slots. For {10,10,20,20} those are slots 1, 2 and 6: the inside-out one, the empty
    // one at 15 and the identical one.
    ASSERT_EQ(list.Add(&a), plain.Add(a));
    ExpectSameAsPlain(list, plain, "add {" + std::to_string(a.left) + "," + std::to_string(a.top) + "}");
  }
}

}  // namespace
