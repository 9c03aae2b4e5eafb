/*
 * Checks the scoring from the captured piles up to the end of the match. Cards go straight into
 * the piles, CheckYaku rebuilds the player's table and total from them, ScoreMonth turns the total
 * into the month's score, and FinishOneGame moves to the next month or names the winner. Hand yaku
 * are a separate path: CheckTeyaku scores them from the dealt hands and thereby decides the month.
 * The recorded scene calls show what the player would hear and see, and in which order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "KoikoiFixture.h"

namespace {

using YakuList = std::vector<std::pair<int, int>>;  // id, points, in table order

// Entries past yakuCount may be left over from earlier, so only the counted ones are read.
YakuList TableOf(const CHanafuda& game, int who) {
  YakuList list;
  for (int i = 0; i < game.yakuCount[who]; ++i) list.emplace_back(game.yakuId[who][i], game.yakuPoint[who][i]);
  return list;
}

// Puts the cards straight into the player's piles.
void Piles(CHanafuda& game, int who, const std::vector<int>& numbers) {
  for (int n : numbers) {
    CFuda card(n);
    // The card itself tells which pile it belongs to. Nothing else is updated, neither the card's
    // state nor the reach, so a test sees the yaku check alone. Further calls add to the piles
    // already there.
    int kind = card.GetKind();
    game.pile[who][kind][game.pileCount[who][kind]++] = card;
  }
}

CKoikoiRule RuleWith(int three, int rain, int sake) {
  CKoikoiRule rule;
  rule.threeBright = three;
  rule.rainFourBright = rain;
  rule.sakeCupMode = sake;
  return rule;
}

// The table lists id and points in the order the game books them, which need not be the order of
// the ids.
struct YakuCase {
  const char* name;
  CKoikoiRule rule;
  std::vector<int> piles;
  int total;
  YakuList table;
};

// Yaku that grow are worth one point more per extra card: ten chaff give 1, eleven give 2. Yaku of
// different groups add up, so three red ribbons and two more give 6 + 1 = 7. The brights count
// once, by their best combination. The sake cup yaku give 5 points each in mode 0 and 3 in mode 1,
// nothing in mode 2, and 3 in the out-of-range mode 5.
TEST(CheckYaku, EveryYakuFromSmallPilesUnderEachRuleSwitch) {
  const CKoikoiRule on;
  const YakuCase cases[] = {
      {"nothing", on, {2, 3, 4}, 0, {}},
      {"ten chaff", on, {2, 3, 6, 7, 10, 11, 14, 15, 18, 19}, 1, {{1, 1}}},
      {"eleven chaff", on, {2, 3, 6, 7, 10, 11, 14, 15, 18, 19, 22}, 2, {{1, 2}}},
      {"five ribbons", on, {13, 17, 25, 42, 1}, 1, {{2, 1}}},
      {"five animals", on, {4, 12, 16, 29, 41}, 1, {{3, 1}}},
      {"red ribbons", on, {1, 5, 9}, 6, {{4, 6}}},
      {"red ribbons and two more", on, {1, 5, 9, 13, 17}, 7, {{2, 1}, {4, 6}}},
      {"blue ribbons", on, {21, 33, 37}, 6, {{5, 6}}},
      {"boar deer butterfly", on, {20, 24, 36}, 5, {{8, 5}}},
      {"flower viewing", on, {8, 32}, 5, {{7, 5}}},
      {"moon viewing", on, {28, 32}, 5, {{6, 5}}},
      {"both sake cups", on, {8, 28, 32}, 10, {{7, 5}, {6, 5}}},
      {"both sake cups at 3", RuleWith(1, 1, 1), {8, 28, 32}, 6, {{7, 3}, {6, 3}}},
      {"sake cups out of range count 3", RuleWith(1, 1, 5), {8, 32}, 3, {{7, 3}}},
      {"sake cups off", RuleWith(1, 1, 2), {8, 28, 32}, 0, {}},
      {"three brights", on, {0, 8, 44}, 6, {{9, 6}}},
      {"three brights off", RuleWith(0, 1, 0), {0, 8, 44}, 0, {}},
      {"three with the rain man", on, {0, 8, 40}, 0, {}},
      {"four brights", on, {0, 8, 28, 44}, 10, {{11, 10}}},
      {"rain four brights", on, {0, 8, 40, 44}, 8, {{10, 8}}},
      {"rain four brights off: the other three make three brights", RuleWith(1, 0, 0), {0, 8, 40, 44}, 6, {{9, 6}}},
      {"rain four brights and three brights off", RuleWith(0, 0, 0), {0, 8, 40, 44}, 0, {}},
      {"rain four brights off, three brights only with the rain man", RuleWith(1, 0, 0), {0, 8, 40}, 0, {}},
      {"five brights", on, {0, 8, 28, 40, 44}, 15, {{12, 15}}},
  };
  for (const YakuCase& c : cases) {
    SCOPED_TRACE(c.name);
    KoikoiFixture f(c.rule);
    Piles(f.game, 0, c.piles);
    int changed = f.game.CheckYaku(0);
    EXPECT_EQ(f.game.yakuTotal[0], c.total);
    // The game is new and its total was 0, so any points at all count as a rise, which is reported
    // as -1.
    EXPECT_EQ(changed, c.total != 0 ? -1 : 0);
    EXPECT_EQ(TableOf(f.game, 0), c.table);
  }
}

// The bright yaku share one entry that is rewritten as they improve, so the second row changes
// from 6 to 10 to 15 points while the ribbons in the first stay. The total follows from 12 to 16
// to 21. If the old entry stayed beside the new one, three brights would still be counted among
// five.
TEST(CheckYaku, BrightsGrowInTheirEntryAndTheTotalFollows) {
  KoikoiFixture f;
  Piles(f.game, 0, {1, 5, 9, 0, 8, 44});
  EXPECT_EQ(f.game.CheckYaku(0), -1);
  EXPECT_EQ(TableOf(f.game, 0), (YakuList{{4, 6}, {9, 6}}));
  Piles(f.game, 0, {28});
  EXPECT_EQ(f.game.CheckYaku(0), -1);
  EXPECT_EQ(TableOf(f.game, 0), (YakuList{{4, 6}, {11, 10}}));
  EXPECT_EQ(f.game.yakuTotal[0], 16);
  Piles(f.game, 0, {40});
  f.game.CheckYaku(0);
  EXPECT_EQ(TableOf(f.game, 0), (YakuList{{4, 6}, {12, 15}}));
  EXPECT_EQ(f.game.yakuTotal[0], 21);
  // No card was added, so the total is unchanged and the player is not asked again.
  EXPECT_EQ(f.game.CheckYaku(0), 0);  // nothing new
}

// The same entry goes from 6 points to 8 when the rain man joins and to 15 with the fifth bright.
TEST(CheckYaku, RainFourBrightsUpgradeTheThreeBrightEntry) {
  KoikoiFixture f;
  Piles(f.game, 1, {0, 8, 44});
  f.game.CheckYaku(1);
  Piles(f.game, 1, {40});
  f.game.CheckYaku(1);
  EXPECT_EQ(TableOf(f.game, 1), (YakuList{{10, 8}}));
  Piles(f.game, 1, {28});
  f.game.CheckYaku(1);
  EXPECT_EQ(TableOf(f.game, 1), (YakuList{{12, 15}}));
}

// With rain four brights off, the rain man joining three brights leaves the
// three other brights: 三光 still counts, the total stays 6 and nothing new is
// asked.
TEST(CheckYaku, TheRainManKeepsThreeBrightsWhenRainFourBrightsIsOff) {
  KoikoiFixture f(RuleWith(1, 0, 0));
  Piles(f.game, 0, {0, 8, 44});
  EXPECT_EQ(f.game.CheckYaku(0), -1);
  EXPECT_EQ(f.game.yakuTotal[0], 6);
  // Forgets the sound and wait of the first check, so that the empty list below speaks for the
  // second check alone.
  f.link.calls.clear();
  Piles(f.game, 0, {40});
  EXPECT_EQ(f.game.CheckYaku(0), 0);
  EXPECT_EQ(f.game.yakuTotal[0], 6);
  EXPECT_EQ(TableOf(f.game, 0), (YakuList{{9, 6}}));
  EXPECT_TRUE(f.link.calls.empty());
  // The fifth bright makes 五光 in the same entry.
  Piles(f.game, 0, {28});
  EXPECT_EQ(f.game.CheckYaku(0), -1);
  EXPECT_EQ(f.game.yakuTotal[0], 15);
  EXPECT_EQ(TableOf(f.game, 0), (YakuList{{12, 15}}));
}

// Two brights in one turn turn 三光 into 五光: the table lists what the total
// counts and nothing beside it.
TEST(CheckYaku, TwoBrightsAtOnceMakeThreeBrightsIntoFiveInItsEntry) {
  KoikoiFixture f;
  // The boar, deer and butterfly take the first entry, so the brights sit in the second, and the
  // upgrade has to find them there. The total goes from 5 + 6 to 5 + 15 = 20.
  Piles(f.game, 0, {20, 24, 36, 0, 8, 44});
  f.game.CheckYaku(0);
  EXPECT_EQ(TableOf(f.game, 0), (YakuList{{8, 5}, {9, 6}}));
  Piles(f.game, 0, {28, 40});
  EXPECT_EQ(f.game.CheckYaku(0), -1);
  EXPECT_EQ(f.game.yakuTotal[0], 20);
  EXPECT_EQ(TableOf(f.game, 0), (YakuList{{8, 5}, {12, 15}}));
}

// The table's points always add up to the total, whatever order the cards
// come in.
TEST(CheckYaku, TheTableAlwaysAddsUpToTheTotal) {
  // The order mixes the kinds so that entries of other yaku come between the steps of the brights.
  // Cards 0, 8 and 44 make three brights, 40 then brings the rain man and 28 the fifth. Card 32 is
  // the sake cup and completes both viewing yaku at once.
  const int order[] = {0, 20, 8, 1, 24, 44, 5, 36, 40, 9, 28, 32, 21, 33, 37};
  for (int rain : {0, 1}) {
    for (int three : {0, 1}) {
      // The trace number shows the switches as two digits: 10 means rain four brights on and three
      // brights off.
      SCOPED_TRACE(rain * 10 + three);
      KoikoiFixture f(RuleWith(three, rain, 0));
      int previous = 0;
      for (int card : order) {
        Piles(f.game, 1, {card});
        f.game.CheckYaku(1);
        int sum = 0;
        for (int i = 0; i < f.game.yakuCount[1]; ++i) sum += f.game.yakuPoint[1][i];
        EXPECT_EQ(sum, f.game.yakuTotal[1]) << card;
        // One more card may never lower the total, whichever switches are off.
        EXPECT_GE(f.game.yakuTotal[1], previous) << card;
        previous = f.game.yakuTotal[1];
      }
    }
  }
}

// A total that fell (a table carried over by hand here) is booked quietly and
// asks for no decision.
TEST(CheckYaku, ATotalThatFellAsksNothing) {
  KoikoiFixture f;
  // The first player is made a computer too, so that a decision, if one were asked for, would be
  // made at once and leave a trace in the recorded calls.
  f.game.SetComputer(0, true);
  Piles(f.game, 0, {1, 5, 9});
  // The ribbons are worth 6, so the check finds less than the 12 on record. It stores the 6 and
  // returns 0, as if nothing had changed.
  f.game.yakuTotal[0] = 12;
  EXPECT_EQ(f.game.CheckYaku(0), 0);
  EXPECT_EQ(f.game.yakuTotal[0], 6);
  EXPECT_TRUE(f.link.calls.empty());
  EXPECT_EQ(f.game.waitVoice, 0);
}

// A rise plays a sound and waits. If it is the computer's, it also speaks, and waitVoice is set so
// that play can wait for the line; for the human's yaku the flag stays 0.
TEST(CheckYaku, AChangeSoundsWaitsAndLetsTheComputerSpeak) {
  KoikoiFixture f;
  Piles(f.game, 0, {20, 24, 36});
  f.game.CheckYaku(0);
  EXPECT_EQ(f.link.calls, (std::vector<std::string>{"sound 2", "wait 1500"}));
  EXPECT_EQ(f.game.waitVoice, 0);
  f.link.calls.clear();
  Piles(f.game, 1, {20, 24, 36});
  f.game.CheckYaku(1);
  EXPECT_EQ(f.link.calls, (std::vector<std::string>{"sound 2", "wait 1500", "message 1 4"}));
  EXPECT_EQ(f.game.waitVoice, 1);
}

// A type of 0 means no hand yaku, 1 is four cards of one month and 2 is four pairs.
struct TeyakuCase {
  const char* name;
  std::vector<int> human;
  std::vector<int> computer;
  int dealerBefore;
  int humanType, computerType;
  int dealerAfter;
};

// A player who alone holds a hand yaku becomes the dealer. If both hold one, both score 6 and the
// deal passes to the other player: dealer 0 becomes 1, and 1 becomes 0. Three pairs with two
// single cards are one pair short and count for nothing.
TEST(HandYaku, FourOfAMonthOrFourPairsScoreSixAndMoveTheDealer) {
  const std::vector<int> plain = {0, 4, 8, 12, 16, 20, 24, 28};
  const std::vector<int> teshi = {0, 1, 2, 3, 16, 20, 24, 28};
  const std::vector<int> kuttsuki = {0, 1, 4, 5, 8, 9, 12, 13};
  const std::vector<int> threePairs = {0, 1, 4, 5, 8, 9, 12, 16};
  const TeyakuCase cases[] = {
      {"none", plain, threePairs, 0, 0, 0, 0},
      {"human four of a month", teshi, plain, 1, 1, 0, 0},
      {"computer four pairs", plain, kuttsuki, 0, 0, 2, 1},
      {"both, dealer 0", teshi, kuttsuki, 0, 1, 2, 1},
      {"both, dealer 1", kuttsuki, teshi, 1, 2, 1, 0},
  };
  for (const TeyakuCase& c : cases) {
    SCOPED_TRACE(c.name);
    KoikoiFixture f;
    f.game.handCount[0] = f.game.handCount[1] = 8;
    for (int i = 0; i < 8; ++i) {
      f.game.hand[0][i] = CFuda(c.human[i]);
      // The computer's cards are dealt in reverse, so the later check on card order fails unless
      // the hand has really been sorted.
      f.game.hand[1][i] = CFuda(c.computer[7 - i]);
    }
    f.game.dealer = c.dealerBefore;
    // Months count from 0 here, and the score must land in this month's column.
    f.game.month = 2;
    int found = f.game.CheckTeyaku();
    EXPECT_EQ(found != 0, c.humanType != 0 || c.computerType != 0);
    EXPECT_EQ(f.game.teyakuType[0], c.humanType);
    EXPECT_EQ(f.game.teyakuType[1], c.computerType);
    EXPECT_EQ(f.game.dealer, c.dealerAfter);
    if (!found) {
      EXPECT_TRUE(f.link.calls.empty());
      continue;
    }
    EXPECT_EQ(f.game.monthScore[0][2], c.humanType ? 6 : 0);
    EXPECT_EQ(f.game.total[1], c.computerType ? 6 : 0);
    EXPECT_EQ(f.game.teyakuMonth, 1);
    if (c.computerType) {
      // The computer's hand is shown face up in card order.
      for (int i = 0; i < 8; ++i) EXPECT_EQ(f.game.hand[1][i].shown, 1);
      EXPECT_EQ(f.game.hand[1][0].index, c.computer[0]);
      EXPECT_EQ(f.game.cardState[c.computer[3]], CHanafuda::kShownInHand);
      // The sorted hand is redrawn before the computer speaks, and the sound and the pause come
      // last.
      EXPECT_EQ(f.link.calls, (std::vector<std::string>{"redraw 1", "message 1 4", "sound 2", "wait 2000"}));
    } else {
      EXPECT_EQ(f.link.calls, (std::vector<std::string>{"sound 2", "wait 2000"}));
    }
    // The month is decided: its scoring adds nothing more.
    f.game.yakuTotal[0] = 9;
    f.game.current = 0;
    int before = f.game.total[0];
    // The 9 points set above would otherwise be doubled to 18 under the default rules.
    f.game.ScoreMonth();
    EXPECT_EQ(f.game.total[0], before);
  }
}

TEST(HandYaku, NothingWhenTheRuleIsOff) {
  CKoikoiRule rule;
  rule.handYaku = 0;
  KoikoiFixture f(rule);
  // The first four cards are a whole month and would score with the rule on.
  f.Hand(0, {0, 1, 2, 3, 4, 8, 12, 16});
  EXPECT_EQ(f.game.CheckTeyaku(), 0);
  EXPECT_EQ(f.game.teyakuType[0], 0);
}

struct ScoreCase {
  const char* name;
  int over7, koiBai;
  int points;
  bool otherCalled, ownCalled;
  int score;
};

// The two doublings are independent and multiply: 7 points give 14, and 28 if the other player had
// called koi-koi. The first needs at least 7 points, so 6 give 6, or 12 after the other's call. A
// player's own call changes nothing.
TEST(ScoreMonth, TheDoublingTable) {
  const ScoreCase cases[] = {
      {"6 points", 1, 1, 6, false, false, 6},
      {"7 points doubled", 1, 1, 7, false, false, 14},
      {"7 after the other's koi-koi", 1, 1, 7, true, false, 28},
      {"6 after the other's koi-koi", 1, 1, 6, true, false, 12},
      {"own koi-koi never doubles", 1, 1, 6, false, true, 6},
      {"7, over-7 rule off", 0, 1, 7, true, false, 14},
      {"7, koi-koi rule off", 1, 0, 7, true, false, 14},
      {"both off", 0, 0, 9, true, false, 9},
  };
  for (const ScoreCase& c : cases) {
    for (int who : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (who ? " (computer)" : " (human)"));
      CKoikoiRule rule;
      rule.doubleOver7 = c.over7;
      rule.doubleAfterKoikoi = c.koiBai;
      KoikoiFixture f(rule);
      f.game.current = who;
      // The other player starts as dealer, so the check at the end proves that the deal moved to
      // the winner.
      f.game.dealer = 1 - who;
      f.game.month = 4;
      // A total that is not zero shows that the month's score is added rather than stored: 3 + 28
      // = 31.
      f.game.total[who] = 3;
      f.game.yakuTotal[who] = c.points;
      f.game.koikoiCalled[1 - who] = c.otherCalled;
      f.game.koikoiCalled[who] = c.ownCalled;
      f.game.ScoreMonth();
      EXPECT_EQ(f.game.monthScore[who][4], c.score);
      EXPECT_EQ(f.game.total[who], 3 + c.score);
      EXPECT_EQ(f.game.total[1 - who], 0);
      EXPECT_EQ(f.game.dealer, who);
    }
  }
}

// When the hands run out, the 5 points on the table are not paid, and the deal stays where it was
// although the other player is at turn.
TEST(ScoreMonth, ExhaustedHandsScoreNothingAndKeepTheDealer) {
  KoikoiFixture f;
  f.game.dealer = 1;
  f.game.current = 0;
  f.game.yakuTotal[0] = 5;
  f.game.handsExhausted = 1;
  f.game.ScoreMonth();
  EXPECT_EQ(f.game.total[0], 0);
  EXPECT_EQ(f.game.dealer, 1);
}

// The winner is 0 for the human but 2 for the computer, not its player number 1.
struct FinishCase {
  const char* name;
  int human, computer;
  int winner;
  const char* message;
  const char* sound;
};

// Months count from 0, so the step from 4 to 5 leads into the sixth and last month and stays
// silent. The next call ends the match, and only then are the totals compared.
TEST(FinishOneGame, TheMatchEndsAfterItsMonthsAndATieGoesToTheHuman) {
  const FinishCase cases[] = {
      {"human ahead", 20, 10, 0, "message 1 10", "sound 7"},
      {"tie", 15, 15, 0, "message 1 10", "sound 7"},
      {"computer ahead", 3, 4, 2, "message 1 9", "sound 8"},
  };
  for (const FinishCase& c : cases) {
    SCOPED_TRACE(c.name);
    KoikoiFixture f;
    f.game.monthsToPlay = 6;
    f.game.month = 4;
    EXPECT_EQ(f.game.FinishOneGame(), 0);
    EXPECT_EQ(f.game.month, 5);
    EXPECT_TRUE(f.link.calls.empty());
    f.game.total[0] = c.human;
    f.game.total[1] = c.computer;
    EXPECT_EQ(f.game.FinishOneGame(), 1);
    EXPECT_EQ(f.game.winner, c.winner);
    EXPECT_EQ(f.link.calls, (std::vector<std::string>{c.message, c.sound}));
    // Skips the six characters of "sound " to get at the number. The game must also remember this
    // sound as the one being waited for.
    EXPECT_EQ(KoikoiSoundNumber(f.game.seWaited), std::atoi(c.sound + 6));
  }
}

}  // namespace
