/*
 * Checks where the drawing code puts cards and yaku, what it says for the opponent, and which
 * presses the game accepts. Most tests stop a headless match at a known state, overwrite the
 * game's arrays directly, and call the drawing object or run frames. Results are read back from
 * returned layouts, game fields and the host's transcript of drawing and voice lines. Fixed seeds
 * and forced random values keep the runs repeatable.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "koikoi/game/KoikoiLayout.h"
#include "koikoi/game/KoikoiStates.h"
#include "koikoi/game/NpcLines.h"
#include "tests/koikoi/host/HostFixture.h"

namespace {

using namespace koikoi_layout;

TEST(DrawingLayout, OverlapKeepsARowWithinItsLimit) {
  struct Case {
    int n, w, limit, step;
  };
  // Cards that fit keep their full width as step: 4 x 24 = 96 is within 102. Otherwise the room
  // left after one card is shared among the gaps, rounded down: (102 - 24) / 4 gives 19 for five
  // cards.
  for (Case c : {Case{0, 24, 102, 24}, Case{1, 24, 102, 24}, Case{4, 24, 102, 24}, Case{5, 24, 102, 19},
                 Case{10, 24, 102, 8}, Case{7, 50, 177, 21}, Case{3, 50, 177, 50}, Case{4, 50, 177, 42}}) {
    const int step = OverlapStep(c.n, c.w, c.limit);
    EXPECT_EQ(step, c.step) << c.n << " x " << c.w << " in " << c.limit;
    // The last card is drawn whole, so the row ends at (n - 1) * step + w: 4 * 19 + 24 = 100 for
    // five cards. Rounding the step up to 20 would end at 104, past the limit.
    if (c.n > 1 && c.n * c.w > c.limit) {
      EXPECT_LE((c.n - 1) * step + c.w, c.limit);
    }
  }
}

TEST(DrawingLayout, EveryFieldSlotHasItsOwnPlace) {
  // Stops the test on a mismatch, since the loops below index kField by this count.
  ASSERT_EQ(kFieldPoints, CKoikoi::kFieldSize);
  for (int a = 0; a < kFieldPoints; ++a) {
    for (int b = a + 1; b < kFieldPoints; ++b) {
      EXPECT_FALSE(kField[a].x == kField[b].x && kField[a].y == kField[b].y) << a << " " << b;
    }
  }
  // Slots outside the table are clamped to its nearest end instead of reading past it.
  EXPECT_EQ(FieldPoint(99).x, kField[kFieldPoints - 1].x);
  EXPECT_EQ(FieldPoint(-1).x, kField[0].x);
}

// A match stopped at the player's first hand choice.
struct AtHandChoice {
  // Waits pass at once in this set-up, so RunUntil needs no clock ticks to reach the choice.
  AtHandChoice() : match(PlayerAgainst(5, 6, 9)) {
    match.Host().script = {"0"};
    RunUntil(match, [&] { return game().state == OP_CHOOSINGTEFUDA && game().current == 0; });
  }
  KoikoiGame& game() { return match.Game(); }
  KoikoiHeadlessHost& host() { return match.Host(); }
  KoikoiHeadlessMatch match;
};

TEST(DrawingLayer, ACardWithoutAMatchOnAFullFieldTakesTheSeventeenthPlace) {
  AtHandChoice m;
  KoikoiGame& game = m.game();
  // Sixteen cards of months that the played card does not match.
  const int played = game.hand[0][0].index;
  int slot = 0;
  for (int n = 0; n < 48 && slot < 16; ++n) {
    // Four consecutive numbers make a month. Skipping the played card's month leaves 44 cards,
    // enough to fill slots 0 to 15.
    if (n / 4 == played / 4) continue;
    game.field[slot++] = CFuda(n);
  }
  game.phase = 0;
  m.game().Draw().handPosition = 0;
  game.chosenHandPosition = 0;
  // Zero matches means that the card stays on the field; the three calls after this then carry it
  // to the first free slot, 16.
  EXPECT_EQ(m.game().Draw().Check_Torifuda(nullptr), 0);
  m.game().Draw().eraseKirifuda();
  m.game().Draw().drawKirifuda();
  m.game().Draw().moveKirifuda();
  EXPECT_EQ(game.field[16].index, played);
  char expected[64];
  // Built from kField so that the test follows the layout table. The move must also be the last
  // line in the transcript.
  std::snprintf(expected, sizeof expected, "move %d 8,512-%d,%d", played, kField[16].x, kField[16].y);
  EXPECT_EQ(m.host().transcript.back(), expected);
}

TEST(DrawingLayer, TheDecisionWordMapsToTheYakuWindowsAnswer) {
  AtHandChoice m;
  CKoikoiDraw& draw = m.game().Draw();
  struct Case {
    int word;
    KoikoiDecision answer;
  };
  // Words the panel never writes read as still pending.
  for (Case c : {Case{-1, KoikoiDecision::kPending}, Case{0, KoikoiDecision::kKoikoi}, Case{1, KoikoiDecision::kStop},
                 Case{3, KoikoiDecision::kConfirmed}, Case{2, KoikoiDecision::kPending},
                 Case{7, KoikoiDecision::kPending}}) {
    // The cast puts raw numbers into the field, so IsBreakGame has to map them and cannot just
    // hand them back: 7 must come out as kPending.
    draw.decision = static_cast<KoikoiDecision>(c.word);
    EXPECT_EQ(draw.IsBreakGame(-1), c.answer) << c.word;
  }
}

TEST(DrawingLayer, TheYakuWindowGrowsByARowForEveryTwoEntries) {
  AtHandChoice m;
  KoikoiGame& game = m.game();
  struct Case {
    int entries, height;
  };
  // Each row is 114 high and holds two entries, so an odd count rounds up: five entries take three
  // rows, 3 * 114 = 342.
  for (Case c : {Case{1, 114}, Case{2, 114}, Case{3, 228}, Case{5, 342}}) {
    game.yakuCount[0] = c.entries;
    for (int k = 0; k < c.entries; ++k) {
      game.yakuId[0][k] = cards::kAkatan + k;
      game.yakuPoint[0][k] = 6;
    }
    YakuWindowLayout layout = game.Draw().BuildYakuWindow(0);
    EXPECT_EQ(layout.width, 364);
    EXPECT_EQ(layout.height, c.height) << c.entries;
  }
  // The five entries of the last case are still in place. Entry 2 opens the second row, hence the
  // 114 added to its y, and entry 1 stands in the second column at x 186.
  YakuWindowLayout layout = game.Draw().BuildYakuWindow(0);
  const YakuWindowEntry& third = layout.entries[2];
  EXPECT_EQ(third.origin.x, 4);
  EXPECT_EQ(third.origin.y, 42 + 114);
  EXPECT_EQ(third.namePoint.x, 34);
  EXPECT_EQ(third.namePoint.y, 114);
  EXPECT_EQ(third.pointsPoint.x, 124);
  EXPECT_EQ(layout.entries[1].origin.x, 186);
  // 猪鹿蝶's three cards fit at full width (150 <= 177).
  EXPECT_EQ(layout.entries[4].cardPoints[1].x - layout.entries[4].cardPoints[0].x, 50);
  EXPECT_EQ(layout.entries[4].cardCount, -1) << "a yaku of named cards shows no count";
  // A count yaku (カス in the second column) shows how many cards it holds,
  // 60 to the right of the column.
  game.yakuCount[0] = 2;
  // Only the id of entry 1 changes; its count comes from the pile of chaff cards, set to 11 on the
  // next line.
  game.yakuId[0][1] = cards::kKasu;
  game.pileCount[0][cards::kChaff] = 11;
  layout = game.Draw().BuildYakuWindow(0);
  EXPECT_EQ(layout.entries[1].cardCount, 11);
  EXPECT_EQ(layout.entries[1].countPoint.x, 186 + 60);
  EXPECT_EQ(layout.entries[1].countPoint.y, 0);
}

// The window shows the yaku the total counts: after two brights in one turn,
// 五光 stands where 三光 was, and 三光 is not listed beside it.
TEST(DrawingLayer, TheYakuWindowListsOnlyTheYakuInTheTotal) {
  AtHandChoice m;
  KoikoiGame& game = m.game();
  // Empties the four piles, since the helper below uses each count as the next free index.
  for (int k = 0; k < 4; ++k) game.pileCount[0][k] = 0;
  game.yakuCount[0] = 0;
  game.yakuTotal[0] = 0;
  auto take = [&](std::initializer_list<int> numbers) {
    for (int n : numbers) {
      CFuda card(n);
      game.pile[0][card.GetKind()][game.pileCount[0][card.GetKind()]++] = card;
    }
    return game.CheckYaku(0);
  };
  // The first check must record 三光 before the other two brights arrive; taking all the cards in
  // one call would not exercise the replacement.
  take({20, 24, 36, 0, 8, 44});
  EXPECT_EQ(take({28, 40}), -1);
  const YakuWindowLayout layout = game.Draw().BuildYakuWindow(0);
  std::vector<int> ids;
  int points = 0;
  for (const YakuWindowEntry& entry : layout.entries) {
    ids.push_back(entry.id);
    points += entry.points;
  }
  // A 三光 left in the list would show up as a third id and lift the sum of points above the total.
  EXPECT_EQ(ids, (std::vector<int>{cards::kInoshikacho, cards::kGokou}));
  EXPECT_EQ(points, game.yakuTotal[0]);
  EXPECT_EQ(points, 20);
  // 五光 shows the five brights.
  EXPECT_EQ(layout.entries[1].cards.size(), 5u);
}

TEST(DrawingLayer, MessagesWithoutALineSayNothingAndDrawNoVariant) {
  ForcingRandom random;
  KoikoiHeadlessMatch::Setup setup = PlayerAgainst(5, 6, 9);
  setup.random = &random;
  KoikoiHeadlessMatch match(setup);
  CKoikoiDraw& draw = match.Draw();
  for (int message : {15, 16, -1, 21}) {
    // A variant drawn for a silent message would shift every later random value, so the number of
    // draws is compared as well as the transcript.
    const int draws = random.draws;
    const size_t lines = match.Host().transcript.size();
    draw.DisplayNpcMessage(1, static_cast<NpcMessage>(message), 0);
    EXPECT_EQ(random.draws, draws) << message;
    EXPECT_EQ(match.Host().transcript.size(), lines) << message;
  }
  // Opponent 5 ("ak"), variant 2: voice 6 x line - 3 + 4.
  struct Case {
    NpcMessage message;
    int line;
    const char* voice;
  };
  for (Case c : {Case{NpcMessage::kDealt, 1, "ak-fd_sys05-0007"},
                 Case{NpcMessage::kComputerSpoiledReach, 18, "ak-fd_sys05-0109"},
                 Case{NpcMessage::kHumanSpoiledReach, 17, "ak-fd_sys05-0103"},
                 Case{NpcMessage::kUnused, 19, "ak-fd_sys05-0115"}, Case{NpcMessage::kIdle, 20, "ak-fd_sys05-0121"},
                 Case{NpcMessage::kHumanStop, 22, "ak-fd_sys05-0133"}}) {
    EXPECT_EQ(NpcLineOfMessage(c.message), c.line);
    // A forced value is used up by the draw that takes it, so it is set again for each case.
    random.forced = {2};
    draw.DisplayNpcMessage(1, c.message, 0);
    EXPECT_EQ(CountPrefix(match.Host().transcript, std::string("voice ") + c.voice), 1) << NpcMessageNumber(c.message);
    EXPECT_EQ(CountPrefix(match.Host().transcript, std::string("balloon ") + c.voice + ".png"), 1) << NpcMessageNumber(c.message);
  }
}

TEST(PlayerInput, WrongPressesNeverMoveTheMatchOn) {
  AtHandChoice m;
  KoikoiGame& game = m.game();
  const int hand = game.handCount[0];
  // Nothing pressed, a field button during the hand choice, a plain click.
  m.host().script = {"", "c10", "click", "c19"};
  // Runs well past the four script entries; neither the state nor the hand may change.
  for (int i = 0; i < 50; ++i) m.match.Frame();
  EXPECT_EQ(game.state, OP_CHOOSINGTEFUDA);
  EXPECT_EQ(game.handCount[0], hand);
  // A press is taken once, by its number.
  m.host().Press(HandButton(0));
  EXPECT_EQ(m.host().TakeClickedID(), 0);
  EXPECT_EQ(m.host().TakeClickedID(), -1);

  // A hand button past the hand count, enabled by mistake, is ignored too.
  game.handCount[0] = hand - 1;
  // Enabled on purpose, so that the hand count is what refuses the press and not a disabled
  // button.
  m.host().SetCardButtonEnabled(hand - 1, true);
  m.host().Press(HandButton(hand - 1));
  m.match.Frame();
  EXPECT_EQ(game.state, OP_CHOOSINGTEFUDA);
  game.handCount[0] = hand;
}

TEST(PlayerInput, OnlyACandidateFieldCardIsTaken) {
  // Find a moment where the player must choose between two field cards.
  ComputerPolicy computer;
  // Not every deal offers such a choice, so seeds are tried until one does. The computer plays the
  // player's seat up to that moment, then the policy is removed and the script takes over.
  for (uint32_t seed = 1; seed < 60; ++seed) {
    KoikoiHeadlessMatch match(PlayerAgainst(5, 12, seed));
    match.Host().SetPolicy(&computer);
    KoikoiGame& game = match.Game();
    if (!RunUntil(match, [&] { return game.state == OP_CHOOSING; })) continue;
    match.Host().SetPolicy(nullptr);
    int other = -1;
    // Looks for a field slot that is neither of the two candidates.
    for (int s = 0; s < 12 && other < 0; ++s) {
      if (s != game.candidates[0] && s != game.candidates[1]) other = s;
    }
    // Field buttons are numbered after the hand buttons. With this one enabled, only the candidate
    // check can turn the press down.
    match.Host().SetCardButtonEnabled(kHandButtons + other, true);
    match.Host().script = {FieldButton(other), "", HandButton(0)};
    for (int i = 0; i < 10; ++i) match.Frame();
    EXPECT_EQ(game.state, OP_CHOOSING);
    match.Host().script = {FieldButton(game.candidates[1])};
    match.Frame();
    EXPECT_EQ(game.state, KOIKOI_AFTER_CHOOSING);
    // The choice is kept as an index into candidates, not as a field slot.
    EXPECT_EQ(game.chosenCandidate, 1);
    return;
  }
  FAIL() << "no field choice found";
}

}  // namespace
