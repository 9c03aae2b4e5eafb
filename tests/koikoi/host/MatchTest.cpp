/*
 * Plays koi-koi matches without a screen and judges them by the host's transcript, the trace of
 * states and the game's own fields. Each test builds a KoikoiHeadlessMatch from fixed seeds, gives
 * the host a policy or a script where a player's seat has to answer, and then runs to the end or
 * steps frame by frame. Stepping serves the tests that must look at a state while it lasts. The
 * tests that search over seeds finish by checking that the wanted case came up, because a loop
 * without a hit would otherwise pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "koikoi/game/KoikoiStates.h"
#include "tests/koikoi/host/HostFixture.h"
#include "tests/support/DebugLines.h"

namespace {

struct MatchCase {
  int level;
  int months;
};

class ScriptedPlayerMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ScriptedPlayerMatch, PlaysEveryMonthToTheResult) {
  const MatchCase c = GetParam();
  FirstChoicePolicy player;
  KoikoiHeadlessMatch match(PlayerAgainst(c.level, c.months, 11));
  match.Host().SetPolicy(&player);
  ASSERT_TRUE(match.Run());
  KoikoiGame& game = match.Game();
  const std::vector<std::string>& lines = match.Host().transcript;

  // One score book and one start line per month, but a single dealer ceremony for the whole match.
  EXPECT_EQ(CountPrefix(lines, "panel scorebook"), c.months);
  EXPECT_EQ(CountPrefix(lines, "[KOIKOI_START]"), c.months);
  EXPECT_EQ(CountPrefix(lines, "[OP_OYAKIME]"), 1);
  EXPECT_EQ(lines.back().compare(0, 6, "result"), 0);
  for (int p = 0; p < 2; ++p) {
    int sum = 0;
    for (int m = 0; m < c.months; ++m) sum += game.monthScore[p][m];
    EXPECT_EQ(game.total[p], sum) << "player " << p;
  }
  // A tie goes to side 0: totals of 20 and 20 give winner 0, while 20 and 21 give 2. The value is
  // not a player index, as side 1 winning is 2.
  EXPECT_EQ(game.winner, game.total[0] >= game.total[1] ? 0 : 2);

  // Over for good: every later step answers 1 and changes nothing.
  const int totals[2] = {game.total[0], game.total[1]};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(game.control(), 1);
  EXPECT_EQ(game.state, KOIKOI_FINISH_THISGAME);
  EXPECT_EQ(game.total[0], totals[0]);
  EXPECT_EQ(game.total[1], totals[1]);
  // Months count from 0, so after six months the counter rests at 6, one past the last scored
  // entry of monthScore.
  EXPECT_EQ(game.month, c.months);
}

INSTANTIATE_TEST_SUITE_P(Levels, ScriptedPlayerMatch,
                         ::testing::Values(MatchCase{1, 6}, MatchCase{5, 6}, MatchCase{11, 6}, MatchCase{1, 12},
                                           MatchCase{5, 12}, MatchCase{11, 12}));

// The state changes as the match stepped through them, searched over seeds.
bool TraceHas(const std::vector<int>& trace, const std::vector<int>& run) {
  // The run must appear without gaps: a single other state between two of its entries makes the
  // search fail.
  return std::search(trace.begin(), trace.end(), run.begin(), run.end()) != trace.end();
}

TEST(MatchMonths, AHandYakuAtTheDealGoesStraightToTheScoreBook) {
  FirstChoicePolicy player;
  bool found = false;
  // Stops at the first seed whose match contains the run, so later seeds cost nothing once it is
  // found.
  for (uint32_t seed = 1; seed < 400 && !found; ++seed) {
    KoikoiHeadlessMatch match(PlayerAgainst(5, 6, seed));
    match.Host().SetPolicy(&player);
    ASSERT_TRUE(match.Run());
    // The five states must be adjacent, which rules out any turn being played between the hand
    // yaku and the score book.
    found = TraceHas(match.StateTrace(), {KOIKOI_CHECK_TEYAKU, KOIKOI_INITIAL_TEYAKU, KOIKOI_DISPLAY_TEYAKU,
                                          KOIKOI_INITIAL_SCOREBOOK, KOIKOI_DISPLAY_SCOREBOOK});
    if (found) {
      EXPECT_GE(CountPrefix(match.Host().transcript, "panel teyaku"), 1);
    }
  }
  EXPECT_TRUE(found);
}

TEST(MatchMonths, AnExhaustedMonthScoresNothingAndKeepsTheDealer) {
  bool found = false;
  for (uint32_t seed = 1; seed < 200 && !found; ++seed) {
    // Steps by frame instead of calling Run, because the exhausted flag, the month and the dealer
    // have to be read while the score book is open.
    KoikoiHeadlessMatch match(ComputersOnly(1, 1, 12, seed));
    KoikoiGame& game = match.Game();
    int dealerBefore = -1;
    while (!found && match.Frame()) {
      // Overwritten at each deal, so at the score book it holds the dealer of the month being
      // scored and not of an earlier one.
      if (game.state == KOIKOI_KUBARI) dealerBefore = game.dealer;
      if (game.state == KOIKOI_DISPLAY_SCOREBOOK && game.handsExhausted) {
        found = true;
        EXPECT_EQ(game.monthScore[0][game.month], 0);
        EXPECT_EQ(game.monthScore[1][game.month], 0);
        EXPECT_EQ(game.dealer, dealerBefore);
      }
    }
  }
  EXPECT_TRUE(found);
}

TEST(MatchChoices, OnlyThePlayerChoosesAndOnlyBetweenTwoOfDifferentPoint) {
  ComputerPolicy player;
  int choices = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    KoikoiHeadlessMatch match(PlayerAgainst(5, 12, seed));
    match.Host().SetPolicy(&player);
    KoikoiGame& game = match.Game();
    int computerFramesInHandChoice = 0;
    while (match.Frame()) {
      // Counts frames spent in the choice, not separate choices, which is enough for the check at
      // the end that the case occurred at all.
      if (game.state == OP_CHOOSING) {
        ++choices;
        ASSERT_EQ(game.current, 0);
        ASSERT_EQ(game.matchResult, 2);
        ASSERT_NE(game.field[game.candidates[0]].GetPoint(), game.field[game.candidates[1]].GetPoint());
      }
      // Counts consecutive frames only, since any other frame sets it back to 0. A computer with
      // cards that is still choosing in a second frame in a row brings it to 2 and fails. An empty
      // hand is left out, as there is no card to choose.
      if (game.state == OP_CHOOSINGTEFUDA && game.IsComputer(game.current) && game.handCount[game.current] > 0) {
        ++computerFramesInHandChoice;
      } else {
        computerFramesInHandChoice = 0;
      }
      // A computer chooses in the frame that asks it.
      ASSERT_LE(computerFramesInHandChoice, 1);
    }
  }
  EXPECT_GT(choices, 0);
}

TEST(MatchReplay, TheSameSeedGivesTheSameTranscript) {
  ComputerPolicy player;
  std::vector<std::string> first;
  for (int run = 0; run < 2; ++run) {
    KoikoiHeadlessMatch match(PlayerAgainst(11, 12, 4242));
    match.Host().SetPolicy(&player);
    ASSERT_TRUE(match.Run());
    if (run == 0) {
      // The first run is the reference for the second; both build a new match from the same setup,
      // so nothing of the first match is carried over in the game itself.
      first = match.Host().transcript;
    } else {
      EXPECT_EQ(match.Host().transcript, first);
    }
  }
  // Another seed gives another match.
  KoikoiHeadlessMatch other(PlayerAgainst(11, 12, 4243));
  other.Host().SetPolicy(&player);
  ASSERT_TRUE(other.Run());
  EXPECT_NE(other.Host().transcript, first);
}

// The log names each state as the game steps through it, but not the
// player's turn, which is looked at every frame while the player thinks.
TEST(MatchLog, EachStepNamesItsStateButThePlayersTurnDoesNot) {
  DebugLines lines;
  lines.Start();
  KoikoiHeadlessMatch match(PlayerAgainst(3, 1, 7));
  // One scripted answer and no policy: once the ceremony is over nothing answers for the player,
  // so the match stays waiting at the hand choice.
  match.Host().script = {"0"};  // the dealer ceremony's card
  ASSERT_TRUE(RunUntil(match, [&] { return match.Game().state == OP_CHOOSINGTEFUDA && match.Game().current == 0; }));
  const std::vector<std::string> dealt = lines.Take();
  // The names carry the newline because std::count compares whole lines, not prefixes.
  for (const char* name : {"KOIKOI_START\n", "KOIKOI_KUBARI\n"}) {
    EXPECT_GE(std::count(dealt.begin(), dealt.end(), name), 1) << name;
  }
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(match.Frame());  // nobody presses a card
  lines.Stop();
  // Confirms that the five frames really were spent waiting; had the game moved on, finding no
  // line for the state would prove nothing.
  ASSERT_EQ(match.Game().state, OP_CHOOSINGTEFUDA);
  const std::vector<std::string> waiting = lines.Take();
  EXPECT_EQ(std::count(waiting.begin(), waiting.end(), "OP_CHOOSINGTEFUDA\n"), 0);
  EXPECT_EQ(std::count(dealt.begin(), dealt.end(), "OP_CHOOSINGTEFUDA\n"), 0);
}

// A host that records nothing paints no table, and the match must not notice:
// the same states, frames, draws of the generator and scores as a recorded one.
struct QuietCase {
  int level0;  // 0: the player's seat, answered by the computer policy
  int level1;
  int months;
  uint32_t seed;
};

class QuietMatch : public ::testing::TestWithParam<QuietCase> {};

TEST_P(QuietMatch, PlaysAsTheRecordedMatch) {
  const QuietCase c = GetParam();
  struct Outcome {
    std::vector<int> states;
    int frames = 0;
    int draws = 0;
    int totals[2] = {};
    std::vector<int> months;
  } outcome[2];
  for (int quiet = 0; quiet < 2; ++quiet) {
    // A new generator for each run, declared before the match so that it outlives the match that
    // points to it.
    ForcingRandom random;
    // A level0 of 0 seats the player: {0, 5, 12, 31} becomes PlayerAgainst(5, 12, 31), while {5,
    // 5, 12, 1} becomes a match of two computers.
    KoikoiHeadlessMatch::Setup setup =
        c.level0 > 0 ? ComputersOnly(c.level0, c.level1, c.months, c.seed) : PlayerAgainst(c.level1, c.months, c.seed);
    setup.host.record = quiet == 0;
    setup.random = &random;
    ComputerPolicy player;
    KoikoiHeadlessMatch match(setup);
    match.Host().SetPolicy(&player);
    ASSERT_TRUE(match.Run());
    if (quiet) {
      EXPECT_TRUE(match.Host().transcript.empty());
    }
    Outcome& o = outcome[quiet];
    o.states = match.StateTrace();
    o.frames = match.Frames();
    o.draws = random.draws;
    for (int p = 0; p < 2; ++p) {
      o.totals[p] = match.Game().total[p];
      // Side 0's months come first, then side 1's, so twelve months give 24 entries.
      for (int m = 0; m < c.months; ++m) o.months.push_back(match.Game().monthScore[p][m]);
    }
  }
  EXPECT_EQ(outcome[1].states, outcome[0].states);
  EXPECT_EQ(outcome[1].frames, outcome[0].frames);
  // Catches a draw made only while recording, even when it happens to leave the scores alike.
  EXPECT_EQ(outcome[1].draws, outcome[0].draws);
  EXPECT_EQ(outcome[1].totals[0], outcome[0].totals[0]);
  EXPECT_EQ(outcome[1].totals[1], outcome[0].totals[1]);
  EXPECT_EQ(outcome[1].months, outcome[0].months);
}

INSTANTIATE_TEST_SUITE_P(Seats, QuietMatch,
                         ::testing::Values(QuietCase{5, 5, 12, 1}, QuietCase{11, 3, 12, 77}, QuietCase{1, 11, 6, 9},
                                           QuietCase{0, 5, 12, 31}, QuietCase{0, 11, 6, 4242}));

// The golden file keeps plays, answers, lines, panels and the result, and a
// hash of the whole transcript (states and every request included).
std::string GoldenText(const std::vector<std::string>& lines) {
  std::ostringstream out;
  uint64_t hash = 1469598103934665603ull;
  for (const std::string& line : lines) {
    // Each byte is mixed in by xor and then a multiplication that wraps at 64 bits, so order
    // matters. The added newline makes line boundaries count: "ab", "c" hashes other bytes than
    // "a", "bc".
    for (unsigned char ch : line + "\n") hash = (hash ^ ch) * 1099511628211ull;
    for (const char* keep : {"play ", "answer ", "voice ", "panel ", "result "}) {
      if (line.compare(0, std::char_traits<char>::length(keep), keep) == 0) out << line << "\n";
    }
  }
  // Large enough for the longest tail: 11 characters, up to 20 digits, 13 characters, 16 hash
  // digits and a newline make 61, and the terminator makes 62.
  char tail[64];
  std::snprintf(tail, sizeof tail, "transcript %zu lines, hash %016llx\n", lines.size(),
                static_cast<unsigned long long>(hash));
  out << tail;
  return out.str();
}

TEST(MatchReplay, TwoComputersFromAFixedSeedMatchTheGoldenTranscript) {
  KoikoiHeadlessMatch match(ComputersOnly(5, 11, 6, 20240601));
  ASSERT_TRUE(match.Run());
  const std::string text = GoldenText(match.Host().transcript);
  const std::string path = std::string(QUILLMO_SOURCE_DIR) + "/tests/koikoi/host/golden/level5_vs_level11_6months.txt";
  // The temporary stream closes at the end of the statement, so the text is on file before it is
  // read back below. With the variable set, a successful write makes the comparison pass by
  // itself.
  if (std::getenv("QUILLMO_UPDATE_GOLDEN")) std::ofstream(path) << text;
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(text, golden.str());
}

}  // namespace
