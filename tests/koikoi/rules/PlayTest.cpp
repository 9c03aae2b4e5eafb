/*
 * Plays single steps of a turn: matching a card against the field, capturing, passing the turn,
 * and the computer's remarks on a yaku that is nearly made or has been spoiled. The tests write
 * the game's state directly, call one or two rule methods and read back the state and the recorded
 * scene calls. A capture depends on order: a search fills the candidate list, chosenCandidate
 * picks from it, and UpdateTorifuda then moves the cards. The phase tells whether the card in play
 * comes from the hand (0) or is the one turned from the deck (1).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "KoikoiFixture.h"

namespace {

// The candidates are slots of the field, not card numbers, and a card of -1 stands for the empty
// card. The result holds the number of matches in its low bits, with 0x4000 added for two cards of
// equal point and 0x8000 for three matches.
struct SearchCase {
  const char* name;
  std::vector<int> field;
  int card;
  int result;
  std::vector<int> candidates;
};

// Four consecutive numbers make a month, so card 0 matches 1, 2 and 3. With the field {2, 16, 3}
// the matches lie in slots 0 and 2.
TEST(SearchBafuda, CountsTheFieldCardsOfTheMonth) {
  const SearchCase cases[] = {
      {"none", {4, 12, 44}, 0, 0, {}},
      {"one", {4, 12, 2}, 0, 1, {2}},
      {"two of equal point", {2, 16, 3}, 0, 2 | 0x4000, {0, 2}},
      {"two of different point", {1, 30, 3}, 0, 2, {0, 2}},
      {"three", {1, 2, 20, 3}, 0, 0x8003, {0, 1, 3}},
      {"empty card", {4, 12, 44}, -1, 0, {}},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    KoikoiFixture f;
    for (size_t i = 0; i < c.field.size(); ++i) f.game.field[i] = CFuda(c.field[i]);
    // A search must start its list afresh, or these five stale entries would be counted as
    // matches.
    f.game.candidateCount = 5;  // left from an earlier search
    int result = f.game.SearchBafuda(c.card < 0 ? CFuda() : CFuda(c.card));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(f.game.matchResult, c.result);
    EXPECT_EQ(std::vector<int>(f.game.candidates, f.game.candidates + f.game.candidateCount), c.candidates);
  }
}

// A search that appended to the old list would hold 6 candidates after the second round. Card 47
// belongs to another month than the three on the field, so the last search must empty the list.
TEST(SearchBafuda, RepeatedSearchesNeverGrowTheCandidateList) {
  KoikoiFixture f;
  f.Field({1, 2, 3});
  for (int i = 0; i < 100; ++i) {
    f.game.SearchBafuda(CFuda(0));
    ASSERT_EQ(f.game.candidateCount, 3);
  }
  f.game.SearchBafuda(CFuda(47));
  EXPECT_EQ(f.game.candidateCount, 0);
}

TEST(Field, ACardPlayedOnAFullRowOfFourteenGoesToTheSlotsBeyond) {
  KoikoiFixture f;
  // Sixteen cards of sixteen different month-and-point pairs.
  const int laid[] = {0, 1, 4, 5, 8, 9, 12, 13, 16, 17, 20, 21, 24, 25, 28, 29};
  for (int slot = 0; slot < 16; ++slot) f.game.field[slot] = CFuda(laid[slot]);
  // In phase 1 PutOnBafuda lays down the turned card. Slots 0 to 15 are taken, so it lands in slot
  // 16.
  f.game.phase = 1;
  f.game.turned = CFuda(44);
  EXPECT_EQ(f.game.PutOnBafuda(), 16);
  EXPECT_EQ(f.game.field[16].index, 44);
  EXPECT_EQ(f.game.cardState[44], CHanafuda::kOnField);
  // Every query sees the seventeenth slot.
  EXPECT_EQ(f.game.SearchBafuda(CFuda(45)), 1);
  EXPECT_EQ(f.game.candidates[0], 16);
  f.game.chosenCandidate = 0;
  f.game.turned = CFuda(45);
  // Card 45 takes 44 from slot 16. The slot is emptied, and 44 arrives in the first player's pile
  // of brights.
  f.game.UpdateTorifuda();
  EXPECT_FALSE(f.game.field[16].IsCard());
  EXPECT_EQ(f.game.pileCount[0][cards::kBright], 1);
}

// In "chosen of two" the candidates are slots 0 and 2, so choice 1 takes card 2 from slot 2. In
// the equal pair the choice is also 1, yet slot 0 is taken, because two cards of equal point leave
// nothing to choose. With three matches the choice does not matter either.
TEST(Capture, TakesTheChosenCandidateOrAllThreeOrTheFirstOfAnEqualPair) {
  struct CaptureCase {
    const char* name;
    std::vector<int> field;
    int played;
    int chosen;
    std::vector<int> taken;
    std::vector<int> left;
  };
  const CaptureCase cases[] = {
      {"one", {4, 2, 44}, 3, 0, {2, 3}, {4, 44}},
      {"chosen of two", {1, 8, 2}, 0, 1, {0, 2}, {1, 8}},
      {"equal pair takes the first", {2, 3, 44}, 0, 1, {0, 2}, {3, 44}},
      {"three take all", {1, 2, 3, 44}, 0, 0, {0, 1, 2, 3}, {44}},
  };
  for (const CaptureCase& c : cases) {
    SCOPED_TRACE(c.name);
    KoikoiFixture f;
    for (size_t i = 0; i < c.field.size(); ++i) {
      f.game.field[i] = CFuda(c.field[i]);
      f.game.cardState[c.field[i]] = CHanafuda::kOnField;
    }
    f.Hand(1, {c.played, 47, 46});
    f.game.current = 1;
    f.game.phase = 0;
    f.game.chosenHandPosition = 0;
    // The search has to come before the choice and the update, since both refer to the candidates
    // it leaves behind.
    f.game.SearchTorifuda(0, nullptr);
    f.game.chosenCandidate = c.chosen;
    f.game.UpdateTorifuda();
    std::vector<int> taken;
    for (int k = 0; k < 4; ++k) {
      for (int i = 0; i < f.game.pileCount[1][k]; ++i) taken.push_back(f.game.pile[1][k][i].index);
    }
    // The piles are separated by kind, so the cards are gathered and sorted before they are
    // compared with the plain list.
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, c.taken);
    for (int n : c.taken) EXPECT_EQ(f.game.cardState[n], CHanafuda::kCaptured);
    // Months count from 1 in this array. Card 3 gives 3 / 4 + 1 = 1, and a capture of two cards
    // leaves 2 of that month.
    EXPECT_EQ(f.game.uncaptured[c.played / 4 + 1], 4 - static_cast<int>(c.taken.size()));
    std::vector<int> left;
    for (int slot = 0; slot < f.game.fieldSize; ++slot) {
      if (f.game.field[slot].IsCard()) left.push_back(f.game.field[slot].index);
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.left);
  }
}

TEST(Capture, TheReachValueIsTheLargestOfTheTurn) {
  KoikoiFixture f;
  f.Hand(0, {47, 46, 45});
  f.Capture(0, {1, 5});  // one poetry ribbon short
  EXPECT_EQ(f.game.reach, CHanafuda::kReach);
  // Cleared by hand so that the next value can come only from the other player's capture.
  f.game.reach = 0;
  f.Hand(1, {43, 39});
  f.Capture(1, {9});  // spoils the human's reach and kills its red ribbons
  EXPECT_EQ(f.game.reach, 1);
  EXPECT_EQ(f.game.yakuBlocked[cards::kAkatan], 1);
}

// The human deals, so the computer plays last. With one card left in its hand the month goes on;
// it ends when the turn passes on after that card is gone.
TEST(Turn, TheMonthEndsWhenTheNonDealersLastCardIsPlayed) {
  KoikoiFixture f;
  f.game.dealer = 0;
  f.game.current = 0;
  f.Hand(0, {});
  f.Hand(1, {3});
  f.game.NextPlayer();
  EXPECT_EQ(f.game.current, 1);
  EXPECT_FALSE(f.game.IsHandsExhausted());
  f.game.RemoveTefuda(1, 0);
  f.game.NextPlayer();
  EXPECT_EQ(f.game.current, 0);
  EXPECT_TRUE(f.game.IsHandsExhausted());
  EXPECT_EQ(f.game.handsExhausted, 1);
}

TEST(Turn, AnEmptyDeckGivesTheEmptyCard) {
  KoikoiFixture f;
  while (f.game.deckRemaining > 0) f.game.TakeYamafuda();
  // An index of -1 marks the empty card. It is also stored as the turned card, so no earlier card
  // stays there.
  EXPECT_EQ(f.game.PullYamafuda().index, -1);
  EXPECT_EQ(f.game.turned.index, -1);
}

struct ReachLineCase {
  const char* name;
  int mover;
  int reach;
  bool alreadySaid;
  std::vector<int> draws;
  std::vector<std::string> calls;
};

// The computer speaks when the drawn number divides by 3: 0, 3 and 6 speak, 1 and 2 do not. A line
// already said in this deal still uses up its draw, while a turn without a reach draws nothing.
TEST(ReachLines, TheComputerSpeaksOneTimeInThreeAboutReachEvents) {
  const ReachLineCase cases[] = {
      {"computer reaches", 1, 256, false, {3}, {"message 1 11"}},
      {"computer reaches, draw misses", 1, 256, false, {1}, {}},
      {"computer reach said once per deal", 1, 256, true, {0}, {}},
      {"computer spoils", 1, 1, false, {0}, {"message 1 13"}},
      {"human reaches", 0, 256, false, {6}, {"message 1 12"}},
      {"human spoils the computer", 0, 2, false, {0}, {"message 1 14"}},
      {"human spoils, draw misses", 0, 2, false, {2}, {}},
      {"no reach", 0, 0, false, {}, {}},
  };
  for (const ReachLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    KoikoiFixture f;
    for (int v : c.draws) f.random.Push(v);
    // Restarts the count so that only the draws made by the check itself are compared.
    f.random.draws = 0;
    f.game.current = c.mover;
    f.game.reach = c.reach;
    f.game.npcReachSaid = c.alreadySaid ? 1 : 0;
    bool wait = false;
    bool spoke = f.game.CheckReachorStopMessage(&wait);
    EXPECT_EQ(f.link.calls, c.calls);
    EXPECT_EQ(spoke, !c.calls.empty());
    EXPECT_EQ(wait, !c.calls.empty());
    EXPECT_EQ(f.game.waitVoice, c.calls.empty() ? 0 : 1);
    EXPECT_EQ(f.random.draws, static_cast<int>(c.draws.size()));
    // The reach is used up even when the computer stays silent, so it cannot be remarked on again
    // later.
    EXPECT_EQ(f.game.reach, 0);
  }
}

// The search finds its one match whatever is drawn; the draw decides only about the message and
// the wait flag that goes with it.
TEST(ReachLines, TheComputersDeckCardCaptureIsAnnouncedOneTimeInThree) {
  for (int draw : {0, 1}) {
    KoikoiFixture f;
    f.random.Push(draw);
    f.Field({1});
    f.game.current = 1;
    f.game.phase = 1;
    f.game.turned = CFuda(0);
    bool wait = false;
    EXPECT_EQ(f.game.SearchTorifuda(0, &wait), 1);
    EXPECT_EQ(wait, draw == 0);
    EXPECT_EQ(f.link.calls.size(), draw == 0 ? 1u : 0u);
  }
}

}  // namespace
