#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "koikoi/game/KoikoiComputer.h"
#include "koikoi/rules/KoikoiLevels.h"
#include "platform/DebugOutput.h"
#include "tests/koikoi/rules/KoikoiFixture.h"

namespace {

// Sets the level table for the test and clears it afterwards.
class Levels {
 public:
  Levels(int seat0, int seat1) {
    koikoiLevels[0] = seat0;
    koikoiLevels[1] = seat1;
  }
  ~Levels() { koikoiLevels[0] = koikoiLevels[1] = 0; }
};

// Collects the debug lines while it lives.
class DebugLines {
 public:
  DebugLines() {
    debug_output::SetSink([this](const std::string& line) { lines.push_back(line); });
  }
  ~DebugLines() { debug_output::SetSink({}); }
  bool Has(const std::string& text) const {
    for (const std::string& line : lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines;
};

// A computer in seat 1 to move in the hand-card phase.
struct Position : KoikoiFixture {
  explicit Position(int level, const CKoikoiRule& rule = CKoikoiRule()) : KoikoiFixture(rule), levels(0, level) {
    game.current = 1;
    game.phase = 0;
  }
  Levels levels;
  KoikoiComputer computer{game, 1};
};

TEST(ComputerHandCard, LevelOneTakesTheFirstCaptureWithTheHigherCandidate) {
  Position p(1);
  p.Field({14, 13, 2, 45});     // April chaff and ribbon, a January chaff, a December chaff
  p.Hand(1, {20, 12, 0, 44});   // 12 is the first card that captures
  EXPECT_EQ(p.computer.NpcSearchCapture(), 1);
  EXPECT_EQ(p.game.npcHandPosition, 1);
  EXPECT_EQ(p.game.npcCandidate, 1);  // the ribbon (5) over the chaff (1)
  EXPECT_EQ(p.game.captureChosen, 1);
}

TEST(ComputerHandCard, LevelOneDiscardsTheLowestPointTiesToTheLater) {
  Position p(1);
  p.Field({4});
  p.Hand(1, {0, 2, 20, 47, 13});
  EXPECT_EQ(p.computer.NpcSearchCapture(), 0);
  EXPECT_EQ(p.computer.NpcChooseTefuda(), 3);
}

TEST(ComputerHandCard, HigherLevelsWeighCardValues) {
  // Level 3 counts the weights only: the bright (its four bright yaku) beats
  // the poetry ribbon (red ribbons and ribbons).
  Position p(3);
  p.Field({2, 6});
  p.Hand(1, {0, 5});
  EXPECT_EQ(p.computer.CardValue(CFuda(0)), 8 + 10 + 15 + 8);
  EXPECT_EQ(p.computer.CardValue(CFuda(5)), 15 + 10);
  EXPECT_EQ(p.computer.CardValue(CFuda(2)), 5);
  EXPECT_EQ(p.computer.NpcSearchCapture(), 1);
  EXPECT_EQ(p.game.npcHandPosition, 0);
  // Levels 1, 2 and unknown opponents give every card the value 0.
  for (int level : {0, 1, 2}) {
    Levels l(0, level);
    EXPECT_EQ(p.computer.CardValue(CFuda(0)), 0) << level;
  }
}

TEST(ComputerDiscard, FromLevelFourAMonthHeldWholeIsThrownFirst) {
  for (int level : {2, 3, 4, 5, 11}) {
    SCOPED_TRACE(level);
    Position p(level);
    p.Field({47});
    p.Hand(1, {8, 9, 20, 4});
    // March: two left uncaptured and both in the hand.
    p.game.uncaptured[3] = 2;
    p.game.cardState[10] = p.game.cardState[11] = CHanafuda::kCaptured;
    int chosen = p.computer.NpcChooseTefuda();
    if (level >= 4) {
      EXPECT_EQ(chosen, 1);  // 256 for both March cards, ties to the later
    } else {
      EXPECT_EQ(chosen, 3);  // the highest uncaptured count, ties to the later
    }
  }
}

TEST(ComputerDiscard, AShownCardCountsOneLess) {
  Position p(2);
  p.Hand(1, {4, 8});
  p.game.cardState[8] = CHanafuda::kShownInHand;
  EXPECT_EQ(p.computer.NpcChooseTefuda(), 0);
}

TEST(ComputerDeckCard, TwoCandidatesOfTheTurnedCard) {
  for (int level : {1, 2, 4}) {
    SCOPED_TRACE(level);
    Position p(level);
    p.Field({2, 1});
    p.Hand(1, {47});
    p.game.phase = 1;
    p.game.turned = CFuda(3);
    p.game.SearchTorifuda(0, nullptr);
    ASSERT_EQ(p.game.matchResult, 2);
    // Levels 1 and 2 see no values and keep the earlier; level 4 takes the
    // poetry ribbon.
    EXPECT_EQ(p.computer.NpcChooseBafuda(), level >= 3 ? 1 : 0);
  }
}

TEST(ComputerDeckCard, AHandCardChoiceKeepsTheCandidateOfTheSearch) {
  Position p(1);
  p.Field({2, 1});
  p.Hand(1, {0});
  p.computer.NpcSearchCapture();
  EXPECT_EQ(p.computer.NpcChooseBafuda(), 1);
  p.game.PullYamafuda();
  EXPECT_EQ(p.game.captureChosen, 0);
}

TEST(ComputerPlay, PlaysAndSpeaksOneTimeInThree) {
  for (int draw : {0, 1}) {
    Position p(1);
    p.random.Push(draw);
    p.Field({4});
    p.Hand(1, {47, 5, 46});
    bool wait = false;
    EXPECT_EQ(p.computer.NpcPlayTefuda(&wait), 1);
    EXPECT_EQ(p.game.chosenHandPosition, 1);
    EXPECT_EQ(wait, draw == 0);
    EXPECT_EQ(p.link.calls, draw == 0 ? std::vector<std::string>{"message 1 1"} : std::vector<std::string>{});
  }
}

// Progress records built by the game's own capture bookkeeping.
TEST(Progress, TheRainManEndsThreeBrightsAndFourBrightsForItsTakerAndRainForTheOther) {
  KoikoiFixture f;
  f.Hand(0, {2, 3, 6});
  f.Hand(1, {7, 10});
  f.Capture(0, {0, 8});
  EXPECT_EQ(f.game.progress[0][9].reach, 1);
  f.Capture(0, {40});
  EXPECT_EQ(f.game.progress[0][9].dead, 1);
  EXPECT_EQ(f.game.progress[0][11].dead, 1);
  EXPECT_EQ(f.game.progress[1][10].dead, 1);
  EXPECT_EQ(f.game.progress[0][10].dead, 0);
  EXPECT_EQ(f.game.progress[0][10].held, 3);
  EXPECT_EQ(f.game.progress[0][10].reach, 1);
  EXPECT_EQ(f.game.progress[0][12].held, 3);
  EXPECT_EQ(f.game.progress[0][12].twoMissing, 1);
}

// With rain four brights off the rain man's taker can still make 三光 from the
// three other brights, so its record lives on and completes with them.
TEST(Progress, WithRainFourBrightsOffTheRainMansTakerKeepsThreeBrights) {
  CKoikoiRule rule;
  rule.rainFourBright = 0;
  KoikoiFixture f(rule);
  f.Hand(0, {2, 3, 6});
  f.Hand(1, {7, 10});
  f.Capture(0, {40, 0});
  EXPECT_EQ(f.game.progress[0][9].dead, 0);
  EXPECT_EQ(f.game.progress[0][11].dead, 1);
  EXPECT_EQ(f.game.progress[0][10].dead, 1);  // switched off by the rules
  f.Capture(0, {8});
  EXPECT_EQ(f.game.progress[0][9].reach, 1);
  f.Capture(0, {44});
  EXPECT_EQ(f.game.progress[0][9].complete, 1);
  EXPECT_EQ(f.game.progress[0][9].dead, 0);
  // The fifth bright makes 五光, which supersedes it.
  f.Capture(0, {28});
  EXPECT_EQ(f.game.progress[0][12].complete, 1);
  EXPECT_EQ(f.game.progress[0][9].dead, 1);
}

TEST(Progress, AClaimedListYakuIsDeadForTheOtherAndBlockedOnceBothHoldOne) {
  KoikoiFixture f;
  f.Hand(0, {2, 3, 6});
  f.Hand(1, {7, 10, 11});
  f.Capture(1, {20});
  EXPECT_EQ(f.game.yakuHolder[8], 1);
  EXPECT_EQ(f.game.progress[0][8].dead, 1);
  EXPECT_EQ(f.game.progress[1][8].held, 1);
  EXPECT_EQ(f.game.progress[1][8].cards[2], 20 | YakuProgress::kHeldBit);
  EXPECT_EQ(f.game.progress[1][8].cards[0], 24);
  f.Capture(1, {24});
  EXPECT_EQ(f.game.progress[1][8].reach, 1);
  EXPECT_EQ(f.game.reach, CHanafuda::kReach);
  f.game.reach = 0;
  f.Capture(0, {36});  // the human spoils the computer's reach
  EXPECT_EQ(f.game.yakuBlocked[8], 1);
  EXPECT_EQ(f.game.progress[1][8].dead, 1);
  EXPECT_EQ(f.game.reach, 2);
}

TEST(Progress, NoReachValueWithTheLastCardInHand) {
  KoikoiFixture f;
  f.Hand(0, {2});
  f.Capture(0, {1, 5});
  EXPECT_EQ(f.game.progress[0][4].reach, 1);
  EXPECT_EQ(f.game.reach, 0);
}

TEST(Progress, ChaffRecordsDieWhenTooFewAreLeft) {
  KoikoiFixture f;
  f.Hand(0, {0, 1, 4});
  f.Hand(1, {5, 8, 9});
  // The computer takes fifteen chaff: nine are left, the human cannot reach ten.
  f.Capture(1, {2, 3, 6, 7, 10, 11, 14, 15, 18, 19, 22, 23, 26, 27, 30});
  EXPECT_EQ(f.game.progress[0][1].dead, 1);
  EXPECT_EQ(f.game.progress[1][1].complete, 1);
  EXPECT_EQ(f.game.yakuBlocked[1], 0);
}

// A position whose decision terms are all 0 but the computer's own points:
// Q = 20 - 20 X.
struct StopPosition : Position {
  StopPosition(int level, int ribbons) : Position(level) {
    Hand(1, {47});
    Hand(0, {46, 45});
    static const int kRibbons[] = {13, 17, 25, 42, 1, 5, 9, 21};
    for (int i = 0; i < ribbons; ++i) {
      CFuda card(kRibbons[i]);
      game.pile[1][cards::kRibbon][game.pileCount[1][cards::kRibbon]++] = card;
      game.cardState[card.index] = CHanafuda::kCaptured;
    }
    for (int id = 1; id <= 12; ++id) game.progress[0][id].dead = 1;
    for (int id = 1; id <= 12; ++id) game.progress[1][id].dead = 1;
  }
};

TEST(ComputerDecision, StopsWhenQReachesTheThresholdAndCallsKoikoiAbove) {
  // Level 3 stops at Q <= -40, level 6 at Q <= 10. X = ribbons - 4. Q moves
  // in steps of 10, so "above" is the next value a position can give.
  struct Case {
    int level, ribbons;
    int q;
    bool stop;
  } cases[] = {
      {3, 7, -40, true},   // X 3: Q equals the threshold
      {3, 6, -20, false},  // above it
      {6, 5, 0, true},
      {6, 4, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level * 100 + c.ribbons);
    StopPosition p(c.level, c.ribbons);
    DebugLines log;
    bool stop = p.computer.NpcKoikoiDecision();
    EXPECT_EQ(stop, c.stop);
    char line[64];
    std::snprintf(line, sizeof line, "Q %d, X %d, Y_Z 0, B_C 0", c.q, c.ribbons - 4);
    EXPECT_TRUE(log.Has(line)) << line;
    EXPECT_EQ(p.game.koikoiCalled[1], 0) << "deciding alone records nothing";
    // The decision the game takes records the call.
    EXPECT_EQ(p.computer.NpcIsBreakGame(), c.stop);
    EXPECT_EQ(p.game.koikoiCalled[1], c.stop ? 0 : 1);
  }
}

TEST(ComputerDecision, EveryThresholdIsInclusive) {
  const int thresholds[12] = {0, -150, -120, -40, 50, -100, 10, -10, 80, -80, 100, 120};
  for (int level = 0; level <= 11; ++level) {
    SCOPED_TRACE(level);
    // Q = 20 - 20 X with X from the ribbon pile.
    for (int ribbons : {4, 5, 6, 7, 8}) {
      StopPosition p(level, ribbons);
      int q = 20 - 20 * (ribbons - 4);
      EXPECT_EQ(p.computer.NpcKoikoiDecision(), q <= thresholds[level]);
    }
  }
}

TEST(ComputerDecision, AnEmptyHandAlwaysStops) {
  StopPosition p(11, 4);
  p.Hand(1, {});
  DebugLines log;
  EXPECT_TRUE(p.computer.NpcKoikoiDecision());
  EXPECT_FALSE(log.Has("Q "));
}

TEST(ComputerDecision, TheHumansThreatOnTheFieldAndInItsRecords) {
  StopPosition p(1, 4);
  // The human is one card from red ribbons; a poetry ribbon lies on the field.
  p.game.progress[0][4].dead = 0;
  p.game.progress[0][4].reach = 1;
  p.Field({9});
  DebugLines log;
  p.computer.NpcKoikoiDecision();
  EXPECT_TRUE(log.Has("Q -160, X 0, Y_Z 0, B_C 180"));
  // Without the card on the field the record alone counts.
  p.game.field[0] = CFuda();
  log.lines.clear();
  p.computer.NpcKoikoiDecision();
  EXPECT_TRUE(log.Has("Q -100, X 0, Y_Z 0, B_C 120"));
}

TEST(ComputerDecision, TheSpokenLineFollowsTheDecision) {
  StopPosition stops(4, 6);
  EXPECT_TRUE(stops.computer.NpcIsBreakGame());
  EXPECT_EQ(stops.link.calls, (std::vector<std::string>{"message 1 6"}));
  EXPECT_EQ(stops.game.waitVoice, 1);
  StopPosition goesOn(1, 4);
  EXPECT_FALSE(goesOn.computer.NpcIsBreakGame());
  EXPECT_EQ(goesOn.link.calls, (std::vector<std::string>{"message 1 5"}));
}

TEST(CardChance, ByHandAndField) {
  Position p(4);
  p.Hand(1, {0, 1, 20});
  p.Field({21, 32});
  p.game.uncaptured[1] = 2;
  EXPECT_EQ(p.computer.CardChance(CFuda(0)), 50);   // two of January held, two left
  EXPECT_EQ(p.computer.CardChance(CFuda(21)), 30);  // on the field, June in hand
  EXPECT_EQ(p.computer.CardChance(CFuda(32)), 20);  // on the field, no September in hand
  EXPECT_EQ(p.computer.CardChance(CFuda(22)), 20);  // elsewhere, June in hand
  EXPECT_EQ(p.computer.CardChance(CFuda(44)), 0);
  p.game.uncaptured[6] = 2;
  EXPECT_EQ(p.computer.CardChance(CFuda(21)), 100);
}

// The decisions take their seat: the computer in seat 0 sees the mirrored
// position exactly as seat 1 sees the original.
TEST(Seats, AComputerInSeatZeroDecidesAsInSeatOne) {
  for (int level : {1, 4, 6, 11}) {
    SCOPED_TRACE(level);
    KoikoiFixture a;
    KoikoiFixture b;
    Levels levels(level, level);
    auto setUp = [](KoikoiFixture& f, int self) {
      int other = 1 - self;
      f.game.SetComputer(self, true);
      f.game.SetComputer(other, false);
      f.game.current = self;
      f.Hand(self, {4, 9, 21, 33, 44});
      f.Hand(other, {22, 23, 46});
      f.Field({5, 8, 20, 36, 47});
      f.Capture(self, {24, 1});
      f.Capture(other, {37, 6, 7});
    };
    setUp(a, 1);
    setUp(b, 0);
    KoikoiComputer one(a.game, 1);
    KoikoiComputer zero(b.game, 0);
    EXPECT_EQ(one.NpcSearchCapture(), zero.NpcSearchCapture());
    EXPECT_EQ(a.game.npcHandPosition, b.game.npcHandPosition);
    EXPECT_EQ(a.game.npcCandidate, b.game.npcCandidate);
    EXPECT_EQ(one.NpcChooseTefuda(), zero.NpcChooseTefuda());
    for (int n = 0; n < 48; ++n) {
      ASSERT_EQ(one.CardValue(CFuda(n)), zero.CardValue(CFuda(n))) << n;
      ASSERT_EQ(one.CardChance(CFuda(n)), zero.CardChance(CFuda(n))) << n;
    }
    DebugLines log;
    EXPECT_EQ(one.NpcKoikoiDecision(), zero.NpcKoikoiDecision());
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], log.lines[1]);
  }
}

}  // namespace

// --- the decision terms one by one, at levels 4, 5 and 6 -------------------
// Weights by id: 1:5, 2:10, 3:10, 4:15, 5:15, 6:20, 7:20, 8:15, 9:15, 10:10,
// 11:8, 12:8. The expected numbers below are worked by hand from them.
namespace terms {

// Which record a case changes before asking.
enum class Change { kNone, kHumanReach, kHumanTwoMissing, kOwnReach, kOwnTwoMissing, kOwnComplete, kBlocked };

void Apply(CKoikoi& game, Change change, int id) {
  switch (change) {
    case Change::kNone: break;
    case Change::kHumanReach: game.progress[0][id].reach = 1; break;
    case Change::kHumanTwoMissing: game.progress[0][id].twoMissing = 1; break;
    case Change::kOwnReach: game.progress[1][id].reach = 1; break;
    case Change::kOwnTwoMissing: game.progress[1][id].twoMissing = 1; break;
    case Change::kOwnComplete: game.progress[1][id].complete = 1; break;
    case Change::kBlocked: game.yakuBlocked[id] = 1; break;
  }
}

}  // namespace terms

// Discarding the January chaff (2) with 0, 1 and 3 of January out: each yaku
// of those cards costs its weight (0: 8+8+10+15, 1: 15+10, 3: 5; 71 in all)
// from level 4, and from level 5 also the weight scaled by the other side:
// half when it is nowhere near (0: 4+4+5+7, 1: 7+5, 3: 2; 34), the weight
// when two cards away, twice it in reach.
TEST(DecisionTerms, TheDiscardPaysForTheYakuOfTheMonthsOutstandingCards) {
  using terms::Change;
  struct Case {
    const char* name;
    int level;
    Change change;
    int id;
    int score;
  } cases[] = {
      {"weights only from level 4", 4, Change::kNone, 0, 4 - 71},
      {"halved weights from level 5", 5, Change::kNone, 0, 4 - 71 - 34},
      {"level 6 as level 5", 6, Change::kNone, 0, 4 - 71 - 34},
      {"below level 4 only the count", 3, Change::kNone, 0, 4},
      {"the human in reach of red ribbons doubles its weight", 5, Change::kHumanReach, 4, 4 - 71 - 34 - 30 + 7},
      {"level 6 the same", 6, Change::kHumanReach, 4, 4 - 71 - 34 - 30 + 7},
      {"level 4 does not look at the human", 4, Change::kHumanReach, 4, 4 - 71},
      {"the human two from ribbons: the weight itself", 5, Change::kHumanTwoMissing, 2, 4 - 71 - 34 - 10 + 5},
      {"a blocked yaku costs nothing at level 4", 4, Change::kBlocked, 9, 4 - 71 + 15},
      {"nor at level 5", 5, Change::kBlocked, 9, 4 - 71 - 34 + 15 + 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Position p(c.level);
    p.Hand(1, {2, 47});
    terms::Apply(p.game, c.change, c.id);
    EXPECT_EQ(p.computer.DiscardScore(0), c.score);
  }
  // A captured card of the month is not outstanding: 3 left, and 1's yaku
  // (25, halved 12) drop out.
  for (int level : {4, 5, 6}) {
    SCOPED_TRACE(level);
    Position p(level);
    p.Hand(1, {2, 47});
    p.game.cardState[1] = CHanafuda::kCaptured;
    p.game.uncaptured[1] = 3;
    EXPECT_EQ(p.computer.DiscardScore(0), level == 4 ? 3 - 41 - 5 : 3 - 41 - 5 - 20 - 2);
  }
}

// The value of a card: the weights of its yaku (level 3 up) and their state
// bonus (level 4 up). The other side in reach is worth 40 and two away 10,
// both raised to 80 and 40 at level 6; the computer's own reach 20 and two
// away 10; a count yaku of its own complete 40, which is the whole bonus.
TEST(DecisionTerms, TheCardValueAddsTheStateOfEachYakuAndLevelSixFearsTheOtherSideMore) {
  using terms::Change;
  struct Case {
    const char* name;
    int card;
    Change change;
    int id;
    int value[4];  // levels 3, 4, 5, 6
  } cases[] = {
      {"poetry ribbon, nothing held", 1, Change::kNone, 0, {25, 25, 25, 25}},
      {"the human in reach of red ribbons", 1, Change::kHumanReach, 4, {25, 65, 65, 105}},
      {"the human two from red ribbons", 1, Change::kHumanTwoMissing, 4, {25, 35, 35, 65}},
      {"the human in reach of ribbons", 1, Change::kHumanReach, 2, {25, 65, 65, 105}},
      {"own reach of red ribbons", 1, Change::kOwnReach, 4, {25, 45, 45, 45}},
      {"own two from red ribbons", 1, Change::kOwnTwoMissing, 4, {25, 35, 35, 35}},
      {"red ribbons blocked", 1, Change::kBlocked, 4, {10, 10, 10, 10}},
      {"chaff, nothing held", 3, Change::kNone, 0, {5, 5, 5, 5}},
      {"own chaff complete", 3, Change::kOwnComplete, 1, {5, 45, 45, 45}},
      {"own chaff in reach", 3, Change::kOwnReach, 1, {5, 25, 25, 25}},
      {"own chaff two away", 3, Change::kOwnTwoMissing, 1, {5, 15, 15, 15}},
      {"the human in reach of chaff", 3, Change::kHumanReach, 1, {5, 45, 45, 85}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 4; ++i) {
      const int level = 3 + i;
      SCOPED_TRACE(std::string(c.name) + " at level " + std::to_string(level));
      Position p(level);
      terms::Apply(p.game, c.change, c.id);
      EXPECT_EQ(p.computer.CardValue(CFuda(c.card)), c.value[i]);
    }
  }
  // Its own complete chaff is the whole bonus: the human's reach adds nothing.
  for (int level : {4, 6}) {
    Position p(level);
    p.game.progress[1][1].complete = 1;
    p.game.progress[0][1].reach = 1;
    EXPECT_EQ(p.computer.CardValue(CFuda(3)), 45) << level;
  }
}

// A field card whose month the computer holds three of is a sure take: 100.
TEST(DecisionTerms, ACardChanceWithThreeOfItsMonthHeld) {
  struct Case {
    std::initializer_list<int> hand;
    int card;
    int chance;
  } cases[] = {
      {{29, 30, 31}, 28, 100},  // on the field, three of August held
      {{29, 30}, 28, 30},       // two held, four left
      {{29}, 28, 30},
      {{}, 28, 20},             // on the field, none held
      {{29, 30, 31}, 44, 0},    // not on the field, no December held
  };
  for (int level : {4, 5, 6}) {
    for (const Case& c : cases) {
      Position p(level);
      p.Hand(1, c.hand);
      p.Field({28});
      EXPECT_EQ(p.computer.CardChance(CFuda(c.card)), c.chance) << level << " " << c.card;
    }
  }
}

// 三光's chances: 6 times the chance of each bright but the rain man not yet
// captured, in the order 0, 8, 28, 44, stopping after the first at 20.
// January's bright is captured; March's (8) and August's (28) lie on the
// field; the computer holds March 9 (one of March), August 29 to 31 (three)
// and December 45 (one).
TEST(DecisionTerms, TheThreeBrightChancesSumUntilTheFirstOfTwenty) {
  struct Case {
    const char* name;
    std::initializer_list<int> hand;
    int yz;
  } cases[] = {
      {"8 at 30, 28 at 100, 44 at 20", {9, 29, 30, 31, 45}, 6 * 30 + 6 * 100 + 6 * 20},
      {"8 at 20 stops at once", {29, 30, 31, 45}, 6 * 20},
      {"44 at 0 does not stop", {9, 29, 30, 31}, 6 * 30 + 6 * 100 + 0},
      {"28 at 30 with two of August", {9, 29, 30, 45}, 6 * 30 + 6 * 30 + 6 * 20},
  };
  for (int level : {4, 5, 6}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at level " + std::to_string(level));
      Position p(level);
      for (int id = 1; id <= 12; ++id) p.game.progress[0][id].dead = p.game.progress[1][id].dead = 1;
      p.game.progress[1][cards::kSankou].dead = 0;
      p.Hand(1, c.hand);
      p.Hand(0, {46});
      p.Field({8, 28});
      p.game.cardState[0] = CHanafuda::kCaptured;
      p.game.uncaptured[1] = 3;
      EXPECT_EQ(p.computer.ChanceScore(), c.yz);
      const KoikoiComputer::DecisionTerms t = p.computer.KoikoiTerms();
      EXPECT_EQ(t.x, 0);
      EXPECT_EQ(t.bc, 0);
      EXPECT_EQ(t.q, c.yz + 20);
    }
  }
}

// Taking all three of a month costs 15 (20 when the month has two cards left
// uncaptured instead). June 23 takes 20, 21 and 22 from the field; January 1
// takes January 2. At levels 4 to 6: 1 + 2 = 25 + 5 = 30; 23 + 20 or 21 =
// 5 + 25 - 15 = 15, so the single capture wins (without the 15 the later
// hand card would, 30 against 30). With the human in reach of 猪鹿蝶 the
// butterfly (20) gains 40, 80 at level 6: 55 or 95 beats 30.
TEST(DecisionTerms, TakingAllThreeCostsFifteen) {
  struct Case {
    int level;
    bool humanReach;
    int hand;
  } cases[] = {
      {4, false, 0}, {5, false, 0}, {6, false, 0}, {4, true, 1}, {5, true, 1}, {6, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level * 10 + c.humanReach);
    Position p(c.level);
    p.Field({20, 21, 22, 2});
    p.Hand(1, {1, 23});
    if (c.humanReach) p.game.progress[0][cards::kInoshikacho].reach = 1;
    EXPECT_EQ(p.computer.CapturePenalty(CFuda(23), CHanafuda::kAllThree), 15);
    EXPECT_EQ(p.computer.CapturePenalty(CFuda(1), 1), 0);
    ASSERT_EQ(p.computer.NpcSearchCapture(), 1);
    EXPECT_EQ(p.game.npcHandPosition, c.hand);
    EXPECT_EQ(p.game.npcCandidate, 0);
    p.game.uncaptured[6] = 2;
    EXPECT_EQ(p.computer.CapturePenalty(CFuda(23), CHanafuda::kAllThree), 20);
  }
}
