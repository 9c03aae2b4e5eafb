// How the card-game scene paces the main loop: the match moves one step per
// pass, so a step that changed the game's state asks for the next pass at
// once; the wait for the player's card lets the loop rest.
#include <gtest/gtest.h>

#include <memory>

#include "koikoi/game/KoikoiStates.h"
#include "koikoi/view/SceneKoikoi.h"
#include "runtime/scene/SceneDriver.h"
#include "tests/koikoi/view/KoikoiSceneWorld.h"

namespace {

TEST(SceneKoikoiPace, StepsAskForTheNextPassAndThePlayersTurnRests) {
  koikoi_view_test::KoikoiSceneWorld world;
  auto scene = std::make_unique<SceneKoikoi>(1);
  scene->ShowPanel(nullptr);  // no dealer ceremony
  TakePromptPassRequest();
  int prompt = 0, still = 0;
  for (int i = 0; i < 2000; ++i) {
    KoikoiGame& game = scene->Game();
    if (game.state == OP_CHOOSINGTEFUDA && game.current == 0) break;
    const int32_t before = game.state;
    ASSERT_TRUE(scene->Exec());
    const bool asked = TakePromptPassRequest();
    // A pass that moved the state on asked; one that only waited did not.
    if (game.state != before) {
      EXPECT_TRUE(asked) << KoikoiStateName(before) << " -> " << KoikoiStateName(game.state);
      ++prompt;
    } else if (!asked) {
      ++still;
    }
    world.Advance(5);
  }
  ASSERT_EQ(scene->Game().state, OP_CHOOSINGTEFUDA);
  ASSERT_EQ(scene->Game().current, 0);
  EXPECT_GT(prompt, 3);
  EXPECT_GT(still, 0);  // the deal and the waits between the steps
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(scene->Exec());
    EXPECT_FALSE(TakePromptPassRequest()) << "pass " << i << " of the player's turn";
    world.Advance(5);
  }
  scene.reset();
  ResetSceneDriver();
}

}  // namespace
