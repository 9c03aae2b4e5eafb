/*
 * Checks the fixed card data, the index sort and the sorting of a hand. The card tests compare
 * CFuda's answers and the yaku id table with a second, handwritten table of all 48 cards. The sort
 * tests first pin down ShellSortIndex on plain keys, then SortTefuda on hands written straight
 * into a CHanafuda that has neither link nor generator.
 */
#include <gtest/gtest.h>

#include <vector>

#include "koikoi/rules/CFuda.h"
#include "koikoi/rules/CHanafuda.h"
#include "koikoi/rules/CardTables.h"
#include "koikoi/rules/ShellSortIndex.h"

namespace {

// One expected row. The yaku ids are compared in order, so {4, 2} and {2, 4} are different rows.
struct CardRow {
  int number;
  int month, next, kind, kind2, point;
  std::vector<int> yaku;
};

// Every card: month, next month, kind, second kind, point and yaku ids.
const CardRow kCards[] = {
    {0, 1, 2, 0, 0, 20, {12, 11, 10, 9}}, {1, 1, 2, 2, 2, 5, {4, 2}},  {2, 1, 2, 3, 3, 1, {1}},
    {3, 1, 2, 3, 3, 1, {1}},              {4, 2, 3, 1, 1, 10, {3}},    {5, 2, 3, 2, 2, 5, {4, 2}},
    {6, 2, 3, 3, 3, 1, {1}},              {7, 2, 3, 3, 3, 1, {1}},     {8, 3, 4, 0, 0, 20, {12, 11, 7, 10, 9}},
    {9, 3, 4, 2, 2, 5, {4, 2}},           {10, 3, 4, 3, 3, 1, {1}},    {11, 3, 4, 3, 3, 1, {1}},
    {12, 4, 5, 1, 1, 10, {3}},            {13, 4, 5, 2, 2, 5, {2}},    {14, 4, 5, 3, 3, 1, {1}},
    {15, 4, 5, 3, 3, 1, {1}},             {16, 5, 6, 1, 1, 10, {3}},   {17, 5, 6, 2, 2, 5, {2}},
    {18, 5, 6, 3, 3, 1, {1}},             {19, 5, 6, 3, 3, 1, {1}},    {20, 6, 7, 1, 1, 10, {8, 3}},
    {21, 6, 7, 2, 2, 5, {5, 2}},          {22, 6, 7, 3, 3, 1, {1}},    {23, 6, 7, 3, 3, 1, {1}},
    {24, 7, 8, 1, 1, 10, {8, 3}},         {25, 7, 8, 2, 2, 5, {2}},    {26, 7, 8, 3, 3, 1, {1}},
    {27, 7, 8, 3, 3, 1, {1}},             {28, 8, 9, 0, 0, 20, {12, 11, 6, 10, 9}},
    {29, 8, 9, 1, 1, 10, {3}},            {30, 8, 9, 3, 3, 1, {1}},    {31, 8, 9, 3, 3, 1, {1}},
    {32, 9, 10, 1, 1, 10, {6, 7, 3}},     {33, 9, 10, 2, 2, 5, {5, 2}}, {34, 9, 10, 3, 3, 1, {1}},
    {35, 9, 10, 3, 3, 1, {1}},            {36, 10, 11, 1, 1, 10, {8, 3}}, {37, 10, 11, 2, 2, 5, {5, 2}},
    {38, 10, 11, 3, 3, 1, {1}},           {39, 10, 11, 3, 3, 1, {1}},  {40, 11, 12, 0, 3, 20, {12, 10}},
    {41, 11, 12, 1, 3, 10, {3}},          {42, 11, 12, 2, 3, 5, {2}},  {43, 11, 12, 3, 3, 1, {1}},
    {44, 12, 1, 0, 0, 20, {12, 11, 10, 9}}, {45, 12, 1, 3, 3, 1, {1}}, {46, 12, 1, 3, 3, 1, {1}},
    {47, 12, 1, 3, 3, 1, {1}},
};

TEST(CardTable, EveryCardHasItsMonthKindPointAndYaku) {
  ASSERT_EQ(std::size(kCards), 48u);
  int kinds[4] = {};
  for (const CardRow& row : kCards) {
    SCOPED_TRACE(row.number);
    CFuda card(row.number);
    EXPECT_EQ(card.GetMonth(), row.month);
    EXPECT_EQ(card.GetNextMonth(), row.next);
    EXPECT_EQ(card.GetKind(), row.kind);
    EXPECT_EQ(card.GetKind2(), row.kind2);
    EXPECT_EQ(card.GetPoint(), row.point);
    // The point alone decides the class, so exactly one of these four answers is true for a card.
    // Card 40 counts as a bright although its second kind is 3.
    EXPECT_EQ(card.IsHikari(), row.point == 20);
    EXPECT_EQ(card.IsTane(), row.point == 10);
    EXPECT_EQ(card.IsTan(), row.point == 5);
    EXPECT_EQ(card.IsKasu(), row.point == 1);
    const cards::CardYakuIds& ids = cards::kCardYaku[row.number];
    EXPECT_EQ(std::vector<int>(ids.ids, ids.ids + ids.count), row.yaku);
    // Builds the card back from its month and its place in the month: card 30 is month 8, place 30
    // % 4 = 2, and (8 - 1) * 4 + 2 is 30 again.
    EXPECT_EQ(CFuda(row.month, row.number % 4).index, row.number);
    ++kinds[row.kind];
  }
  // The four counts add up to the full deck: 5 + 9 + 10 + 24 = 48.
  EXPECT_EQ(kinds[0], 5);
  EXPECT_EQ(kinds[1], 9);
  EXPECT_EQ(kinds[2], 10);
  EXPECT_EQ(kinds[3], 24);
}

// Equality does not mean the same physical card. Code that looks for one particular card has to
// compare the index instead.
TEST(CardTable, EqualityIsSameMonthAndSamePoint) {
  EXPECT_TRUE(CFuda(2) == CFuda(3));  // the two January chaff cards
  EXPECT_FALSE(CFuda(0) == CFuda(2));
  EXPECT_TRUE(CFuda(0) != CFuda(44));  // both brights, other months
  EXPECT_FALSE(CFuda(45) != CFuda(47));
  EXPECT_TRUE(CFuda(40).IsSameMonth(CFuda(43)));
  EXPECT_FALSE(CFuda(40).IsSameMonth(CFuda(44)));
}

TEST(CardTable, TheEmptyCardGivesTheNoCardAnswers) {
  CFuda none;
  EXPECT_EQ(none.index, -1);
  EXPECT_EQ(none.GetMonth(), 0);
  EXPECT_EQ(none.GetNextMonth(), 1);
  EXPECT_EQ(none.GetKind(), -1);
  EXPECT_EQ(none.GetKind2(), -1);
  EXPECT_EQ(none.GetPoint(), 0);
  EXPECT_FALSE(none.IsKasu());
  // A number past the last card, 47, is treated like no card at all.
  EXPECT_FALSE(CFuda(99).IsCard());
  EXPECT_EQ(CFuda(99).GetKind(), -1);
}

TEST(ShellSortIndex, SortsKeysAndPermutesTheOrder) {
  int32_t keys[] = {5, -1, 5, 3, 9, 0};
  int32_t order[6];
  // Each order entry receives the position its key had before sorting: -1 stood at 1, 0 at 5 and 3
  // at 3. The two fives come out as 0 then 2 for this input, but a Shell sort does not promise
  // that for equal keys in general.
  ShellSortIndex(keys, order, 6, false);
  EXPECT_EQ(std::vector<int32_t>(keys, keys + 6), (std::vector<int32_t>{-1, 0, 3, 5, 5, 9}));
  EXPECT_EQ(std::vector<int32_t>(order, order + 6), (std::vector<int32_t>{1, 5, 3, 0, 2, 4}));
  int32_t down[] = {1, 3, 2};
  int32_t downOrder[3];
  // Descending: 3 came from position 1, 2 from position 2 and 1 from position 0.
  ShellSortIndex(down, downOrder, 3, true);
  EXPECT_EQ(std::vector<int32_t>(down, down + 3), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(std::vector<int32_t>(downOrder, downOrder + 3), (std::vector<int32_t>{1, 2, 0}));
}

TEST(ShellSortIndex, NoneOrOneKeyStaysAsItIs) {
  int32_t key = 7;
  int32_t order[1] = {42};
  // A count of 0 must leave the order array untouched, which the 42 shows; a count of 1 writes the
  // single position 0.
  ShellSortIndex(&key, order, 0, false);
  EXPECT_EQ(order[0], 42);
  ShellSortIndex(&key, order, 1, false);
  EXPECT_EQ(key, 7);
  EXPECT_EQ(order[0], 0);
}

struct SortCase {
  const char* name;
  std::vector<std::pair<int, int>> hand;  // number, shown
  std::vector<std::pair<int, int>> sorted;
};

TEST(HandSort, HiddenCardsComeFirstThenShownEachInCardOrder) {
  const SortCase cases[] = {
      {"empty", {}, {}},
      {"one", {{30, 1}}, {{30, 1}}},
      {"hidden only", {{47, 0}, {2, 0}, {20, 0}}, {{2, 0}, {20, 0}, {47, 0}}},
      {"mixed", {{40, 1}, {3, 0}, {12, 1}, {45, 0}, {0, 1}}, {{3, 0}, {45, 0}, {0, 1}, {12, 1}, {40, 1}}},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.name);
    CHanafuda game(nullptr, nullptr);
    game.handCount[0] = static_cast<int>(c.hand.size());
    for (size_t i = 0; i < c.hand.size(); ++i) {
      game.hand[0][i] = CFuda(c.hand[i].first);
      game.hand[0][i].shown = static_cast<uint8_t>(c.hand[i].second);
      // Set beforehand so that the check below can see the sort clear it.
      game.hand[0][i].flag3 = 1;
    }
    // In the mixed case the hidden cards 3 and 45 go ahead of the shown 0, 12 and 40, so a hidden
    // 45 still precedes a shown 0.
    game.SortTefuda(0);
    for (size_t i = 0; i < c.sorted.size(); ++i) {
      EXPECT_EQ(game.hand[0][i].index, c.sorted[i].first);
      EXPECT_EQ(game.hand[0][i].shown, c.sorted[i].second);
      EXPECT_EQ(game.hand[0][i].flag3, 0);
    }
  }
}

TEST(HandSort, KeepsTheSecondFlag) {
  CHanafuda game(nullptr, nullptr);
  game.handCount[1] = 2;
  game.hand[1][0] = CFuda(5);
  // Apart from their numbers, this flag is the only difference set between the two cards. Card 5
  // is expected behind card 9, so the flagged card sorts last here despite its lower number, and
  // the flag travels with it.
  game.hand[1][0].flag2 = 1;
  game.hand[1][1] = CFuda(9);
  game.SortTefuda(1);
  EXPECT_EQ(game.hand[1][0].index, 9);
  EXPECT_EQ(game.hand[1][1].index, 5);
  EXPECT_EQ(game.hand[1][1].flag2, 1);
}

}  // namespace
