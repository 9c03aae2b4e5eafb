// The dealer ceremony as the card-game scene runs it, one tick a frame: the
// waits between its steps counted in ticks, a click cutting one, who deals,
// the game going on once it is over, and the voices stopped for the settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "koikoi/game/KoikoiStates.h"
#include "koikoi/rules/KoikoiOpponents.h"
#include "koikoi/view/AnimationSprite.h"
#include "koikoi/view/PanelOyakime.h"
#include "koikoi/view/SceneKoikoi.h"
#include "runtime/base/Clocks.h"
#include "runtime/scene/SceneDriver.h"
#include "tests/koikoi/view/KoikoiSceneWorld.h"
#include "tests/koikoi/view/KoikoiStandIns.h"
#include "tests/support/SoundTestSupport.h"

namespace {

using koikoi_view_test::KoikoiSceneWorld;
using koikoi_view_test::StandInOverlay;
using Step = PanelOyakime::Step;

SystemMenu* MakeStandInOverlay(bool, bool) { return new StandInOverlay(); }

// The ticks at which the ceremony reached each step, counted from the frame
// in which the chosen card turned.
struct Timeline {
  int firstStep = -1;  // the first pull-apart step
  int labels = -1;     // the month labels shown
  int dealer = -1;     // the dealer written
  int finished = -1;   // the finished panel is taken down
  int gameOn = -1;     // the game has left the ceremony's state
};

class SceneKoikoiCeremonyTest : public ::testing::Test {
 protected:
  void TearDown() override {
    scene.reset();
    makeKoikoiConfigMenu = nullptr;
    ResetSceneDriver();
    SetClock(koikoiWaitCounter, 0);
  }
  PanelOyakime* Ceremony() { return dynamic_cast<PanelOyakime*>(scene->GamePanel()); }
  void ClickCard(int i) {
    const Rectangle r = Ceremony()->CardScreenRect(i);
    world.Click(*scene, r.left + 2, r.top + 2);
  }
  // A point of the panel on neither card.
  void ClickOutside() { world.Click(*scene, 5, 5); }
  // One frame of the scene a tick, from the click on a card on; clickAt is
  // the tick of one more click outside the cards (-1 for none).
  Timeline Run(int clickAt = -1) {
    Timeline t;
    int turned = -1;
    for (int frame = 0; frame < 1000 && t.gameOn < 0; ++frame) {
      EXPECT_TRUE(scene->Exec());
      PanelOyakime* p = Ceremony();
      if (turned < 0 && p != nullptr && p->State() == Step::kPullApart) turned = frame;
      const int tick = turned < 0 ? -1 : frame - turned;
      if (p != nullptr) {
        if (t.firstStep < 0 && p->PullApartSteps() >= 1) t.firstStep = tick;
        if (t.labels < 0 && p->State() == Step::kDecide) t.labels = tick;
        if (t.dealer < 0 && scene->Game().dealer >= 0) t.dealer = tick;
      } else if (t.finished < 0 && turned >= 0) {
        t.finished = tick;
      }
      if (scene->Game().state != OP_OYAKIME) t.gameOn = tick;
      if (tick == clickAt) ClickOutside();
      world.Advance(1);
    }
    return t;
  }

  KoikoiSceneWorld world;
  std::unique_ptr<SceneKoikoi> scene;
};

TEST_F(SceneKoikoiCeremonyTest, EachWaitOfTheCeremonyLastsItsTicksWhateverTheGameSpeed) {
  for (int speed : {0, 1, 2}) {
    SCOPED_TRACE(testing::Message() << "game speed " << speed);
    world.Settings().kkGameSpeed = speed;
    scene = std::make_unique<SceneKoikoi>(1);
    ASSERT_NE(Ceremony(), nullptr);
    scene->Game().dealer = -1;
    EXPECT_TRUE(scene->Exec());
    ClickCard(0);
    const Timeline t = Run();
    // 50 ticks after the turn, then five steps 10 apart, the labels 10 after
    // the last step, the dealer 50 after the labels, the end 100 later and the
    // game on 100 after that.
    EXPECT_EQ(t.firstStep, 50);
    EXPECT_EQ(t.labels, 100);
    EXPECT_EQ(t.dealer, 150);
    EXPECT_EQ(t.finished, 250);
    EXPECT_EQ(t.gameOn, 350);
    EXPECT_FALSE(world.Logged("TIMER SKIP"));
    scene.reset();
    SetClock(koikoiWaitCounter, 0);
  }
}

TEST_F(SceneKoikoiCeremonyTest, AClickDuringTheFirstWaitEndsItAndThePullApart) {
  scene = std::make_unique<SceneKoikoi>(1);
  scene->Game().dealer = -1;
  EXPECT_TRUE(scene->Exec());
  ClickCard(1);
  const Timeline t = Run(20);
  EXPECT_TRUE(world.Logged("TIMER SKIP"));
  // The click at tick 20 ends the wait and every step in the next frame.
  EXPECT_EQ(t.firstStep, 21);
  EXPECT_EQ(t.labels, 31);
  EXPECT_EQ(t.dealer, 81);
}

TEST_F(SceneKoikoiCeremonyTest, TheEarlierMonthOfTheTwoCardsDeals) {
  for (int chosen : {0, 1}) {
    SCOPED_TRACE(chosen);
    scene = std::make_unique<SceneKoikoi>(1);
    scene->Game().dealer = -1;
    // The game drew two cards of rank 0 into field slots 0 and 1; their months.
    const int months[2] = {scene->Game().field[0].index / 4 + 1, scene->Game().field[1].index / 4 + 1};
    ASSERT_NE(months[0], months[1]);
    EXPECT_TRUE(scene->Exec());
    ClickCard(chosen);
    Run();
    const int mine = months[chosen], theirs = months[1 - chosen];
    EXPECT_EQ(scene->Game().dealer, theirs < mine ? 1 : 0) << "my month " << mine << ", theirs " << theirs;
    scene.reset();
    SetClock(koikoiWaitCounter, 0);
  }
}

TEST_F(SceneKoikoiCeremonyTest, TheSettingsStopTheCeremonysVoiceAsTheFacesVoice) {
  CImage pose(200, 400, 32);
  const RECT all{0, 0, 200, 400};
  pose.FillRect(&all, RGB(200, 0, 0), 255);
  world.WriteStanding(koikoi_opponents::StandingPicture(1, 0), pose);
  const std::vector<uint8_t> voice = sound_test::EncodeOgg(44100, 1, sound_test::Tone(44100, 1, 440.0, 0.5, 3.0));
  for (int v = 0; v < 3; ++v) world.WriteFile("voice", koikoi_opponents::VoiceName(1, 2, v), voice);
  makeKoikoiConfigMenu = MakeStandInOverlay;
  scene = std::make_unique<SceneKoikoi>(1);
  EXPECT_TRUE(scene->Exec());
  const AnimationSprite* figure = Ceremony()->Sprite();
  ASSERT_NE(figure, nullptr);
  ASSERT_TRUE(figure->IsPlaying()) << "the greeting";
  scene->OnPopupMenuSelected(std::string("config"));
  EXPECT_TRUE(IsSystemMenuOpen());
  EXPECT_FALSE(figure->IsPlaying());
}

}  // namespace
