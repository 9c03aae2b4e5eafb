/*
 * Checks the shuffle, the deal and the start of a match against results worked out apart from the
 * game. The helpers turn cards into plain numbers and rebuild the deck that a seed gives after a
 * number of shuffles, so a test can say which card belongs in which hand. Other tests put stale
 * values into a game first and then check that Deal or initGame replaces them. In each test
 * create() comes before either of those calls, as it hands over the rules.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "koikoi/rules/CKoikoi.h"
#include "koikoi/rules/KoikoiOptions.h"
#include "runtime/base/RandomGenerator.h"
#include "tests/koikoi/rules/RecordingKoikoiLink.h"

namespace {

// Reads the whole deck by deckSize, not by deckRemaining, so the cards already dealt are included
// and a deck can be compared after the deal.
std::vector<int> DeckOf(const CHanafuda& game) {
  std::vector<int> numbers;
  for (int i = 0; i < game.deckSize; ++i) numbers.push_back(game.deck[i].index);
  return numbers;
}

std::vector<int> Cards(const CFuda* cards, int n) {
  std::vector<int> numbers;
  for (int i = 0; i < n; ++i) numbers.push_back(cards[i].index);
  return numbers;
}

// The caller must keep from + n within the deck; nothing here checks it.
std::vector<int> Slice(const std::vector<int>& deck, int from, int n) {
  return std::vector<int>(deck.begin() + from, deck.begin() + from + n);
}

// The deck a fresh generator with this seed gives on its shuffle number `nth`.
std::vector<int> ShuffledDeck(uint32_t seed, int nth) {
  RandomGenerator random;
  random.Seed(seed);
  CHanafuda game(nullptr, &random);
  // One generator runs through all the shuffles, so the second deck depends on the draws of the
  // first.
  for (int i = 0; i < nth; ++i) game.ShuffleDeck();
  return DeckOf(game);
}

bool WholeMonthOnField(const std::vector<int>& deck) {
  // Months run from 1 to 12, which leaves entry 0 unused.
  int perMonth[13] = {};
  // The field gets deck places 8 to 11 and 20 to 23. Cards 20, 21, 22 and 23 among them all give
  // 20 / 4 + 1 = 6, and the fourth one ends the search.
  for (int from : {8, 20}) {
    for (int i = from; i < from + 4; ++i) {
      if (++perMonth[deck[i] / 4 + 1] == 4) return true;
    }
  }
  return false;
}

TEST(Shuffle, AFixedSeedGivesTheSameDeckOfAllFortyEightCards) {
  std::vector<int> first = ShuffledDeck(2024, 1);
  EXPECT_EQ(first, ShuffledDeck(2024, 1));
  std::vector<int> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 48; ++i) EXPECT_EQ(sorted[i], i);
  // Each draw takes rand() % (k + 1) from the cards left, k = 47 down to 1.
  RandomGenerator random;
  random.Seed(2024);
  std::vector<int> left(48);
  for (int i = 0; i < 48; ++i) left[i] = i;
  std::vector<int> expected;
  // The last card left needs no draw, so a shuffle takes 47 numbers. Erasing keeps the remaining
  // cards in order; filling the gap with the last card would lead to another deck.
  for (int k = 47; k >= 1; --k) {
    int r = random.Next() % (k + 1);
    expected.push_back(left[r]);
    left.erase(left.begin() + r);
  }
  expected.push_back(left[0]);
  EXPECT_EQ(first, expected);
}

TEST(Deal, DealsFourNonDealerFourDealerFourFieldTwiceAndTheDealerPlaysFirst) {
  for (int dealer : {0, 1}) {
    SCOPED_TRACE(dealer);
    uint32_t seed = 77;
    std::vector<int> deck = ShuffledDeck(seed, 1);
    // The seed must not cause a redeal, or the hands would come from a later shuffle than the one
    // expected here.
    ASSERT_FALSE(WholeMonthOnField(deck));
    for (int run = 0; run < 2; ++run) {
      RandomGenerator random;
      random.Seed(seed);
      KoikoiOptions options{CKoikoiRule()};
      CKoikoi game(nullptr, &random);
      game.create(&options);
      game.dealer = dealer;
      game.Deal();
      int other = 1 - dealer;
      // With the twelve cards of each round, the non-dealer gets places 0 to 3 and 12 to 15, the
      // dealer 4 to 7 and 16 to 19, and the field the rest up to 23, leaving 48 - 24 = 24.
      std::vector<int> expectOther = Slice(deck, 0, 4);
      std::vector<int> second = Slice(deck, 12, 4);
      expectOther.insert(expectOther.end(), second.begin(), second.end());
      std::vector<int> expectDealer = Slice(deck, 4, 4);
      second = Slice(deck, 16, 4);
      expectDealer.insert(expectDealer.end(), second.begin(), second.end());
      std::vector<int> expectField = Slice(deck, 8, 4);
      second = Slice(deck, 20, 4);
      expectField.insert(expectField.end(), second.begin(), second.end());
      EXPECT_EQ(Cards(game.hand[other], game.handCount[other]), expectOther);
      EXPECT_EQ(Cards(game.hand[dealer], game.handCount[dealer]), expectDealer);
      EXPECT_EQ(Cards(game.field, 8), expectField);
      EXPECT_EQ(game.fieldFill, 8);
      EXPECT_EQ(game.deckRemaining, 24);
      EXPECT_EQ(game.current, dealer);
      EXPECT_EQ(game.phase, 0);
      for (int n : expectField) EXPECT_EQ(game.cardState[n], CHanafuda::kOnField);
      // Cards dealt to a hand keep the hidden state; only the field cards are marked.
      for (int n : expectDealer) EXPECT_EQ(game.cardState[n], CHanafuda::kHidden);
      for (int m = 1; m <= 12; ++m) EXPECT_EQ(game.uncaptured[m], 4);
    }
  }
}

TEST(Deal, AWholeMonthOnTheFieldRedealsFromTheNextShuffleWithoutReseeding) {
  uint32_t seed = 0;
  // Looks for a seed whose first shuffle forces a redeal. Seed 0 stands for none found, so the
  // search starts at 1.
  for (uint32_t s = 1; s < 200000 && seed == 0; ++s) {
    if (WholeMonthOnField(ShuffledDeck(s, 1))) seed = s;
  }
  ASSERT_NE(seed, 0u);
  RandomGenerator random;
  random.Seed(seed);
  KoikoiOptions options{CKoikoiRule()};
  CKoikoi game(nullptr, &random);
  game.create(&options);
  game.Deal();
  std::vector<int> deck = DeckOf(game);
  EXPECT_NE(deck, ShuffledDeck(seed, 1));
  // The same generator went on: the deal used the second shuffle (or a later
  // one when that too had a whole month out).
  int nth = 2;
  while (WholeMonthOnField(ShuffledDeck(seed, nth))) ++nth;
  EXPECT_EQ(deck, ShuffledDeck(seed, nth));
  EXPECT_FALSE(WholeMonthOnField(deck));
}

TEST(Deal, ClearsTheMonthAndBuildsTheProgressRecordsByTheRules) {
  // Left unseeded, as none of the checks below depends on which cards are dealt.
  RandomGenerator random;
  CKoikoiRule rule;
  rule.sakeCupMode = 2;
  rule.threeBright = 0;
  KoikoiOptions options(rule);
  CKoikoi game(nullptr, &random);
  game.create(&options);
  // Leftovers of an earlier month, which the deal has to clear.
  game.yakuCount[0] = 3;
  game.yakuTotal[1] = 9;
  game.koikoiCalled[0] = 1;
  game.teyakuMonth = 1;
  game.handsExhausted = 1;
  game.npcReachSaid = 1;
  game.Deal();
  EXPECT_EQ(game.yakuCount[0], 0);
  EXPECT_EQ(game.yakuTotal[1], 0);
  EXPECT_EQ(game.koikoiCalled[0], 0);
  EXPECT_EQ(game.teyakuMonth, 0);
  EXPECT_EQ(game.handsExhausted, 0);
  EXPECT_EQ(game.npcReachSaid, 0);
  // The two rule settings above block these three yaku, and their records must be dead for both
  // sides, while yaku 10 stays open.
  for (int id : {6, 7, 9}) {
    EXPECT_EQ(game.yakuBlocked[id], 1) << id;
    EXPECT_EQ(game.progress[0][id].dead, 1) << id;
    EXPECT_EQ(game.progress[1][id].dead, 1) << id;
  }
  EXPECT_EQ(game.yakuBlocked[10], 0);
  const YakuProgress& boarDeer = game.progress[1][8];
  EXPECT_EQ(boarDeer.needed, 3);
  EXPECT_EQ(boarDeer.cards[0], 24);
  EXPECT_EQ(boarDeer.cards[2], 20);
  EXPECT_EQ(game.progress[0][1].needed, 10);
  EXPECT_EQ(game.progress[0][1].kind, cards::kChaff);
  EXPECT_EQ(game.progress[0][10].needed, 4);
  for (int id = 1; id <= 12; ++id) EXPECT_EQ(game.yakuHolder[id], -1);
}

TEST(Deal, TheSakeCupYakuAreTwoCardsAwayFromTheDeal) {
  RandomGenerator random;
  KoikoiOptions options{CKoikoiRule()};
  CKoikoi game(nullptr, &random);
  game.create(&options);
  game.Deal();
  // Yaku 6 and 7 consist of two cards each, so with nothing captured they already lack just two.
  // Yaku 4 consists of three and does not start that way.
  EXPECT_EQ(game.progress[0][6].twoMissing, 1);
  EXPECT_EQ(game.progress[1][7].twoMissing, 1);
  EXPECT_EQ(game.progress[0][4].twoMissing, 0);
}

TEST(MatchStart, InitGameClearsTheScoresShufflesAndOpensTheDealerDecision) {
  RecordingKoikoiLink link;
  RandomGenerator random;
  CKoikoiRule rule;
  rule.monthsToPlay = 12;
  KoikoiOptions options(rule);
  CKoikoi game(&link, &random);
  game.create(&options);
  // Stale scores and a stale month show that initGame really resets them.
  game.total[0] = 30;
  game.monthScore[1][3] = 4;
  game.month = 5;
  game.initGame();
  EXPECT_EQ(game.total[0], 0);
  EXPECT_EQ(game.monthScore[1][3], 0);
  EXPECT_EQ(game.month, 0);
  EXPECT_EQ(game.monthsToPlay, 12);
  // The deck is shuffled but still whole, since the cards are dealt only after the dealer is
  // decided.
  EXPECT_EQ(game.deckRemaining, 48);
  EXPECT_EQ(game.state, CKoikoi::kStateOyakime);
  // Compares the full list, so an extra call to the link or a changed order fails too.
  EXPECT_EQ(link.calls, (std::vector<std::string>{"initGame", "initOyakime"}));
}

}  // namespace
