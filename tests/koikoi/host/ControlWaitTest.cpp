#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "koikoi/game/KoikoiStates.h"
#include "tests/koikoi/host/HostFixture.h"

namespace {

// A match on the manual clock, stopped at the player's first hand choice
// (the player presses nothing), with nothing left to wait for.
struct ManualClock {
  explicit ManualClock(KoikoiHeadlessHost::Settings settings = {}) : match(Setup(settings)) {
    match.Host().script = {"0"};
    EXPECT_TRUE(RunUntil(match, [&] { return game().state == OP_CHOOSINGTEFUDA && game().current == 0; }, 1000));
    host().Advance(10000);
    while (game().controlWait()) host().Advance(10000);
    host().ConsumeClick();
  }
  KoikoiHeadlessMatch::Setup Setup(KoikoiHeadlessHost::Settings settings) {
    KoikoiHeadlessMatch::Setup setup = PlayerAgainst(5, 6, 3, false);
    settings.waitsAtOnce = false;
    setup.host = settings;
    setup.random = &random;
    return setup;
  }
  KoikoiGame& game() { return match.Game(); }
  KoikoiHeadlessHost& host() { return match.Host(); }
  // A spoken line, the match-end jingle and a timed wait, all at once.
  void VoiceSoundAndWait() {
    game().SayNpcMessage(1, NpcMessage::kMatchWon);
    host().PlaySound(KoikoiSound::kMatchWon, false);
    game().seWaited = KoikoiSound::kMatchWon;
  }

  ForcingRandom random;
  KoikoiHeadlessMatch match;
};

TEST(ControlWait, TheVoiceThenTheSoundThenTheWaitEachEndedByOneClick) {
  ManualClock m;
  m.VoiceSoundAndWait();
  EXPECT_TRUE(m.game().controlWait());
  const size_t before = m.host().transcript.size();
  m.host().Click();
  // The click closes the balloon; the voice runs on, and the jingle is next.
  EXPECT_TRUE(m.game().controlWait());
  const std::vector<std::string> clicked(m.host().transcript.begin() + long(before), m.host().transcript.end());
  EXPECT_EQ(std::count(clicked.begin(), clicked.end(), "erase balloon now"), 1) << "the balloon goes at once";
  EXPECT_TRUE(m.host().IsNpcVoicePlaying());
  EXPECT_FALSE(m.host().IsBalloonOpen());
  EXPECT_EQ(m.game().waitVoice, 0);
  EXPECT_TRUE(m.host().IsSoundPlaying(KoikoiSound::kMatchWon));
  m.host().Click();
  EXPECT_FALSE(m.game().controlWait());
  EXPECT_FALSE(m.host().IsSoundPlaying(KoikoiSound::kMatchWon));

  m.host().Wait(1000, 0);
  EXPECT_TRUE(m.game().controlWait());
  m.host().Advance(50);
  EXPECT_TRUE(m.game().controlWait());
  m.host().Click();
  EXPECT_FALSE(m.game().controlWait());
  EXPECT_EQ(m.host().WaitCounter(), 0u);
  EXPECT_EQ(m.host().PendingClicks(), 0);
}

// A wait of ms is ms/10 ticks rounded up at full speed (2), half at 1 and a
// quarter at 0, rounded down.
TEST(ControlWait, AWaitLastsItsMillisecondsInTicksAtTheGameSpeed) {
  struct Case {
    int milliseconds, speed;
    uint32_t ticks;
  };
  ManualClock m;
  for (const Case c : {Case{1, 2, 1}, Case{10, 2, 1}, Case{11, 2, 2}, Case{375, 2, 38}, Case{375, 1, 19},
                       Case{375, 0, 9}, Case{800, 0, 20}, Case{0, 2, 0}, Case{-5, 2, 0}}) {
    SCOPED_TRACE(testing::Message() << c.milliseconds << " ms at speed " << c.speed);
    m.host().settings.gameSpeed = GameSpeedOf(c.speed);
    m.host().Wait(c.milliseconds, 0);
    EXPECT_EQ(m.host().WaitCounter(), c.ticks);
  }
}

TEST(ControlWait, TheMatchEndJingleIsHeardToItsEndAfterTheLastLine) {
  ManualClock m;
  KoikoiHeadlessHost::Settings& s = m.host().settings;
  s.soundTicks = 400;  // longer than the voice
  m.VoiceSoundAndWait();
  m.host().Advance(s.voiceTicks);  // the line has ended by itself
  EXPECT_FALSE(m.host().IsNpcVoicePlaying());
  EXPECT_TRUE(m.game().controlWait()) << "the jingle must still be waited for";
  EXPECT_EQ(m.game().seWaited, KoikoiSound::kMatchWon);
  m.host().Advance(400);
  EXPECT_FALSE(m.game().controlWait());
  EXPECT_EQ(m.game().seWaited, KoikoiSound::kNone);
}

TEST(ControlWait, MutedVoicesAndSoundsAreNotWaitedFor) {
  struct Case {
    bool muteVoice;
    bool muteSE;
    bool holds;
  };
  for (Case c : {Case{true, true, false}, Case{true, false, true}, Case{false, true, true}}) {
    ManualClock m;
    m.host().settings.muteVoice = c.muteVoice;
    m.host().settings.muteSE = c.muteSE;
    m.game().SayNpcMessage(1, NpcMessage::kMatchWon);
    // The sound started before the switch; the game forgets it all the same.
    m.host().settings.muteSE = false;
    m.host().PlaySound(KoikoiSound::kMatchWon, false);
    m.host().settings.muteSE = c.muteSE;
    m.game().seWaited = KoikoiSound::kMatchWon;
    EXPECT_EQ(m.game().controlWait(), c.holds) << c.muteVoice << c.muteSE;
  }
}

TEST(ControlWait, ALineWithoutAVoiceHoldsWhileItsBalloonIsOpen) {
  KoikoiHeadlessHost::Settings settings;
  settings.voicesStart = false;
  ManualClock m(settings);
  m.game().SayNpcMessage(1, NpcMessage::kYakuChanged);
  EXPECT_TRUE(m.host().IsBalloonTimed());
  EXPECT_TRUE(m.game().controlWait());
  m.host().Advance(settings.balloonTicks - 1);
  EXPECT_TRUE(m.game().controlWait());
  m.host().Advance(1);
  EXPECT_FALSE(m.game().controlWait());
}

TEST(ControlWait, TheIdleLineComesAfterTenSecondsWithOneChanceInAThousand) {
  ManualClock m;
  const size_t before = m.host().transcript.size();
  auto idleLines = [&] {
    int n = 0;
    for (size_t i = before; i < m.host().transcript.size(); ++i) n += m.host().transcript[i] == "face line 20 0";
    return n;
  };
  m.host().ResetIdleClock();
  m.host().Advance(1000);
  m.random.forced = {0, 0};
  m.match.Frame();
  EXPECT_EQ(idleLines(), 0) << "not before the clock passes 1000 ticks";
  m.random.forced.clear();

  m.host().Advance(1);
  m.random.forced = {1};  // 1 % 1000 != 0: no line this frame
  m.match.Frame();
  EXPECT_EQ(idleLines(), 0);
  m.random.forced = {1000, 0};  // the chance, then the line's variant
  m.match.Frame();
  EXPECT_EQ(idleLines(), 1);
  EXPECT_EQ(m.host().IdleClock(), 0u);
  EXPECT_EQ(m.game().state, OP_CHOOSINGTEFUDA);
}

}  // namespace
