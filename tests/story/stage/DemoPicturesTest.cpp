// The demo game's pictures as the stage and the transition read them from
// the archives the build made.
#include <gtest/gtest.h>

#include <string>

#include "runtime/archive/Archives.h"
#include "runtime/sound/SoundLevelMeter.h"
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
    // Skipping here keeps the test body from running, but TearDown still follows, so
    // CreateArchives keeps its matching DestroyArchives.
    if (!opened) GTEST_SKIP() << "the demo archives are not built";
  }
  void TearDown() override { DestroyArchives(); }
  bool opened = false;
};

TEST_F(DemoPictures, StandsBlinkAndTalk) {
  // The list and the page are declared before the stages that receive pointers to them, so they
  // are destroyed after them.
  stage_test::DisplayList display;
  CImage page(800, 600, 32);
  for (const char* background : {"bg_lanternstreet.png", "bg_shrine.png", "bg_riverbank.png"}) {
    Stage stage(&page, &display.list, nullptr);
    EXPECT_TRUE(stage.SetBackground(background, 0, 0));
    EXPECT_EQ(stage.Background()->Width(), 800) << background;
  }
  // Each stand's face layers carry the name its character speaks under, so
  // that a message's speaker moves that mouth and no other.
  const struct {
    // The code builds the file name, as in st_yu01.png, while speaker is the name the face layers
    // are looked up by.
    const char* code;
    const char* speaker;
    const char* other;
  } characters[] = {{"yu", "灯里", "楓"}, {"ayu", "楓", "灯里"}};
  for (const auto& c : characters) {
    for (int pose = 1; pose <= 3; ++pose) {
      const std::string name = std::string("st_") + c.code + "0" + std::to_string(pose) + ".png";
      // A new stage for each pose, so no face layers of an earlier stand can satisfy the lookups.
      Stage stage(&page, &display.list, nullptr);
      ASSERT_TRUE(stage.SetStand(name, 400, false)) << name;
      ASSERT_NE(stage.Eyes(c.speaker), nullptr) << name;
      MouthAnimater* mouth = stage.Mouth(c.speaker);
      ASSERT_NE(mouth, nullptr) << name;
      stage.ResetAnimations();
      EXPECT_NE(stage.Eyes(c.speaker)->ShownFrame(), nullptr) << name;
      EXPECT_NE(mouth->ShownFrame(), nullptr) << name;
      SoundLevelMeter loud;
      loud.Publish(5000, true);
      // The level is loud but belongs to the other character, so this mouth has to stay on frame
      // 0, closed.
      stage.UpdateLipSync(c.other, loud);
      EXPECT_EQ(mouth->CurrentFrame(), 0) << name << ": another speaker moved this mouth";
      // A mouth ignores a sound segment it has already seen, so the second call gets a freshly
      // published level.
      loud.Publish(5000, true);
      stage.UpdateLipSync(c.speaker, loud);
      // Any frame above 0 will do, because a closed mouth goes to half open at its first loud
      // level and opens fully only later.
      EXPECT_GT(mouth->CurrentFrame(), 0) << name << ": its own speaker left the mouth shut";
      EXPECT_NE(mouth->ShownFrame(), nullptr) << name;
    }
  }
}

TEST_F(DemoPictures, RulePicturesLoadAsScreenSizedGrey) {
  // One transition takes the four rules in turn, so SetMask is also tried with an earlier picture
  // in place.
  CTransition2 t;
  for (const char* rule : {"rule_diagonal.png", "rule_radial.png", "rule_blinds.png", "rule_clouds.png"}) {
    t.SetMask(rule);
    ASSERT_TRUE(t.RulePicture()->IsValid()) << rule;
    // A rule picture holds one grey byte per pixel.
    EXPECT_EQ(t.RulePicture()->BitsPerPixel(), 8) << rule;
  }
}

}  // namespace
