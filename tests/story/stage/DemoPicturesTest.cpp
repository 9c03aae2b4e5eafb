// The demo game's pictures as the stage and the transition read them from
// the archives the build made.
#include <gtest/gtest.h>

#include <string>

#include "runtime/archive/Archives.h"
#include "story/stage/CTransition2.h"
#include "story/stage/EyeAnimater.h"
#include "story/stage/MouthAnimater.h"
#include "story/stage/Stage.h"
#include "tests/story/stage/StageFixtures.h"

namespace {

class DemoPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateArchives(std::string(QUILLMO_BINARY_DIR) + "/");
    opened = OpenArchives(std::string(QUILLMO_BINARY_DIR) + "/");
    if (!opened) GTEST_SKIP() << "the demo archives are not built";
  }
  void TearDown() override { DestroyArchives(); }
  bool opened = false;
};

TEST_F(DemoPictures, StandsBlinkAndTalk) {
  stage_test::DisplayList display;
  CImage page(800, 600, 32);
  for (const char* background : {"bg_lanternstreet.png", "bg_shrine.png", "bg_riverbank.png"}) {
    Stage stage(&page, &display.list, nullptr);
    EXPECT_TRUE(stage.SetBackground(background, 0, 0));
    EXPECT_EQ(stage.Background()->Width(), 800) << background;
  }
  for (const std::string who : {"yu", "ayu"}) {
    for (int pose = 1; pose <= 3; ++pose) {
      const std::string name = "st_" + who + "0" + std::to_string(pose) + ".png";
      Stage stage(&page, &display.list, nullptr);
      ASSERT_TRUE(stage.SetStand(name, 400, false)) << name;
      ASSERT_NE(stage.Eyes(who), nullptr) << name;
      ASSERT_NE(stage.Mouth(who), nullptr) << name;
      stage.ResetAnimations();
      EXPECT_NE(stage.Eyes(who)->ShownFrame(), nullptr) << name;
      EXPECT_NE(stage.Mouth(who)->ShownFrame(), nullptr) << name;
      stage.Mouth(who)->SetFrame(2);
      EXPECT_NE(stage.Mouth(who)->ShownFrame(), nullptr) << name;
    }
  }
}

TEST_F(DemoPictures, RulePicturesLoadAsScreenSizedGrey) {
  CTransition2 t;
  for (const char* rule : {"rule_diagonal.png", "rule_radial.png", "rule_blinds.png", "rule_clouds.png"}) {
    t.SetMask(rule);
    ASSERT_TRUE(t.RulePicture()->IsValid()) << rule;
    EXPECT_EQ(t.RulePicture()->BitsPerPixel(), 8) << rule;
  }
}

}  // namespace
