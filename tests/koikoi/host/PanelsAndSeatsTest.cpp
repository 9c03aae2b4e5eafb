#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "koikoi/game/KoikoiStates.h"
#include "tests/koikoi/host/HostFixture.h"

namespace {

// Plays the first card, takes the first candidate and always presses koi-koi.
class AlwaysKoikoiPolicy final : public HumanPolicy {
 public:
  std::string HandChoice(CKoikoi&) override { return HandButton(0); }
  std::string FieldChoice(CKoikoi& game) override {
    return game.candidateCount > 0 ? FieldButton(game.candidates[0]) : "";
  }
  std::string KoikoiChoice(CKoikoi&) override {
    ++asked;
    return "K";
  }
  int asked = 0;
};

// Adds chaff to the player's pile until the next yaku check finds more than
// before: ten chaff at least, one more than it holds.
void GiveChaffYaku(CKoikoi& game) {
  static const int kChaff[] = {2, 3, 6, 7, 10, 11, 14, 15, 18, 19, 22, 23, 26, 27, 30, 31, 34, 35, 38, 39};
  int& count = game.pileCount[0][cards::kChaff];
  const int target = count >= 10 ? count + 1 : 10;
  for (int i = 0; count < target && i < 20; ++i) game.pile[0][cards::kChaff][count++] = CFuda(kChaff[i]);
}

// The player's last card brings a new yaku: with nothing left in hand there
// is no koi-koi to call, so the window only confirms and the month is scored.
TEST(LastCard, AYakuOnThePlayersLastCardStopsTheMonthWithoutAsking) {
  int reached = 0;
  for (uint32_t seed = 1; seed < 80 && reached < 3; ++seed) {
    SCOPED_TRACE(seed);
    AlwaysKoikoiPolicy player;
    KoikoiHeadlessMatch match(PlayerAgainst(1, 6, seed));
    match.Host().SetPolicy(&player);
    KoikoiGame& game = match.Game();
    const bool atLastCheck = RunUntil(match, [&] {
      return game.state == KOIKOI_CHECK_YAKU && game.current == 0 && game.handCount[0] == 0;
    });
    if (!atLastCheck) continue;
    ++reached;
    const int monthNow = game.month;
    const int asked = player.asked;
    const int called = game.koikoiCalled[0];
    const std::vector<std::string>& lines = match.Host().transcript;
    const int koikoiAnswers = CountPrefix(lines, "answer K");
    const int confirms = CountPrefix(lines, "answer N");
    GiveChaffYaku(game);
    ASSERT_TRUE(RunUntil(match, [&] { return game.state == KOIKOI_DISPLAY_SCOREBOOK; }));
    EXPECT_EQ(player.asked, asked);
    EXPECT_FALSE(match.Host().LastYakuWindowOffered());
    EXPECT_EQ(game.koikoiCalled[0], called);
    EXPECT_EQ(game.handsExhausted, 0);
    EXPECT_EQ(game.month, monthNow);
    EXPECT_GT(game.yakuTotal[0], 0);
    EXPECT_GE(game.monthScore[0][monthNow], game.yakuTotal[0]);
    EXPECT_EQ(game.dealer, 0);
    EXPECT_EQ(CountPrefix(lines, "answer K"), koikoiAnswers);
    EXPECT_EQ(CountPrefix(lines, "answer N"), confirms + 1);
  }
  EXPECT_EQ(reached, 3);
}

// With cards left, the same yaku asks the player, and koi-koi goes on.
TEST(LastCard, WithCardsLeftThePlayerIsAsked) {
  AlwaysKoikoiPolicy player;
  KoikoiHeadlessMatch match(PlayerAgainst(1, 6, 3));
  match.Host().SetPolicy(&player);
  KoikoiGame& game = match.Game();
  ASSERT_TRUE(RunUntil(match, [&] { return game.state == KOIKOI_CHECK_YAKU && game.current == 0; }));
  ASSERT_GT(game.handCount[0], 0);
  const int asked = player.asked;
  GiveChaffYaku(game);
  ASSERT_TRUE(RunUntil(match, [&] { return game.state == KOIKOI_NEXTPLAYER; }));
  EXPECT_EQ(player.asked, asked + 1);
  EXPECT_TRUE(match.Host().LastYakuWindowOffered());
  EXPECT_EQ(game.koikoiCalled[0], 1);
}

// At the dealer ceremony the player takes one of two face-down cards and the
// earlier month deals: the card taken decides, the two cards being the same
// whichever is taken.
TEST(MatchDealer, TheCardThePlayerTakesAtTheCeremonyDecidesWhoDeals) {
  int checked = 0;
  for (uint32_t seed = 1; seed < 40 && checked < 3; ++seed) {
    SCOPED_TRACE(seed);
    int dealers[2] = {-1, -1};
    int cards[2] = {-1, -1};
    for (int take = 0; take < 2; ++take) {
      KoikoiHeadlessMatch match(PlayerAgainst(3, 1, seed));
      match.Host().script = {take == 0 ? "0" : "1"};
      ASSERT_TRUE(RunUntil(match, [&] { return match.Game().state == KOIKOI_KUBARI; }));
      const std::vector<std::string>& lines = match.Host().transcript;
      const auto panel = std::find_if(lines.begin(), lines.end(),
                                      [](const std::string& line) { return line.rfind("panel dealer ", 0) == 0; });
      ASSERT_NE(panel, lines.end());
      int first = -1, second = -1;
      ASSERT_EQ(std::sscanf(panel->c_str(), "panel dealer %d %d", &first, &second), 2);
      if (take == 1) {
        EXPECT_EQ(first, cards[0]);
        EXPECT_EQ(second, cards[1]);
      }
      cards[0] = first;
      cards[1] = second;
      dealers[take] = match.Game().dealer;
      const std::string answer = "answer " + std::to_string(take) + " dealer " + std::to_string(dealers[take]);
      EXPECT_EQ(std::count(lines.begin(), lines.end(), answer), 1) << answer;
    }
    // Four cards a month from January: a month each, or the points decide.
    const int months[2] = {cards[0] / 4 + 1, cards[1] / 4 + 1};
    if (months[0] == months[1]) continue;
    const int earlier = months[0] < months[1] ? 0 : 1;
    EXPECT_EQ(dealers[0], earlier == 0 ? 0 : 1) << "the player took card 0";
    EXPECT_EQ(dealers[1], earlier == 1 ? 0 : 1) << "the player took card 1";
    ++checked;
  }
  EXPECT_EQ(checked, 3);
}

struct TeyakuCase {
  const char* name;
  int level;
  std::vector<int> player, npc;
  KoikoiHeadlessHost::TeyakuPanel panel;
};

// The hand-yaku panel gets each side's hand yaku as found (0 手四, 1 くっつき,
// -1 none) and each side's own name row; an unknown opponent has none.
TEST(TeyakuPanel, EachSideGetsItsOwnHandYakuAndNameRow) {
  const std::vector<int> teshi = {0, 1, 2, 3, 4, 8, 12, 16};
  const std::vector<int> kuttsuki = {0, 1, 4, 5, 8, 9, 12, 13};
  const std::vector<int> neither = {20, 24, 28, 32, 36, 40, 44, 5};
  const TeyakuCase cases[] = {
      {"player 手四", 7, teshi, neither, {0, 0, 7, -1}},
      {"computer くっつき", 7, neither, kuttsuki, {0, -1, 7, 1}},
      {"player くっつき, computer 手四", 3, kuttsuki, teshi, {0, 1, 3, 0}},
      {"both 手四", 11, teshi, teshi, {0, 0, 11, 0}},
      {"an unknown opponent", 0, neither, teshi, {0, -1, -1, 0}},
      {"a stray opponent number", 12, teshi, neither, {0, 0, -1, -1}},
  };
  for (const TeyakuCase& c : cases) {
    SCOPED_TRACE(c.name);
    FirstChoicePolicy player;
    KoikoiHeadlessMatch match(PlayerAgainst(c.level, 6, 5));
    match.Host().SetPolicy(&player);
    KoikoiGame& game = match.Game();
    ASSERT_TRUE(RunUntil(match, [&] { return game.state == KOIKOI_CHECK_TEYAKU; }));
    for (int p = 0; p < 2; ++p) {
      const std::vector<int>& cards = p == 0 ? c.player : c.npc;
      game.handCount[p] = 0;
      for (int n : cards) game.hand[p][game.handCount[p]++] = CFuda(n);
    }
    ASSERT_TRUE(RunUntil(match, [&] { return match.Host().OpenPanel() == KoikoiHeadlessHost::Panel::kTeyaku; }));
    const KoikoiHeadlessHost::TeyakuPanel& shown = match.Host().LastTeyakuPanel();
    EXPECT_EQ(shown.playerRow, c.panel.playerRow);
    EXPECT_EQ(shown.playerTeyaku, c.panel.playerTeyaku);
    EXPECT_EQ(shown.npcRow, c.panel.npcRow);
    EXPECT_EQ(shown.npcTeyaku, c.panel.npcTeyaku);
  }
}

// An unknown opponent (0) or a stray number plays a whole match; its name is
// drawn from no row, and the computer's decisions read no table past its end.
TEST(OpponentNumber, AnUnknownOpponentPlaysWithoutAName) {
  struct Case {
    int level;
    int row;
  };
  for (Case c : {Case{0, -1}, Case{12, -1}, Case{-3, -1}, Case{1, 1}, Case{11, 11}}) {
    SCOPED_TRACE(c.level);
    FirstChoicePolicy player;
    KoikoiHeadlessMatch match(PlayerAgainst(c.level, 6, 21));
    match.Host().SetPolicy(&player);
    ASSERT_TRUE(match.Run());
    char name[32];
    std::snprintf(name, sizeof name, "name %d 584,104", c.row);
    EXPECT_EQ(CountPrefix(match.Host().transcript, name), 6);
    EXPECT_EQ(CountPrefix(match.Host().transcript, "name 0 584,470"), 6);
    for (const std::string& line : match.Host().transcript) {
      if (line.compare(0, 13, "panel koikoi ") != 0) continue;
      // The computer's windows carry its name row, the player's row 0.
      EXPECT_TRUE(line.compare(13, 2, "0 ") == 0 || line.compare(13, std::to_string(c.row).size() + 1,
                                                                 std::to_string(c.row) + " ") == 0)
          << line;
    }
  }
}

}  // namespace
