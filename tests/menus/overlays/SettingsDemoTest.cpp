// The settings overlay on the demo game's own archives: every picture and
// test clip it loads is there, the marks sit inside their groups, and a test
// clip is heard.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "menus/overlays/SystemMenuConfig.h"
#include "runtime/base/Clocks.h"
#include "runtime/io/SystemUtilities.h"
#include "runtime/scene/SceneDriver.h"
#include "tests/menus/TitleMenuWorld.h"

namespace {

TEST(SettingsOnTheDemo, EveryPictureAndClipIsThereAndATestClipIsHeard) {
  const std::string directory = std::string(QUILLMO_BINARY_DIR) + "/";
  if (!FileExists((directory + "sys.paz").c_str())) GTEST_SKIP() << "built without the demo";
  menus_test::TitleMenuWorld world(menus_test::TitleMenuWorld::FromArchives{directory});
  ASSERT_TRUE(world.Opened());
  for (const char* picture : {"configBase.png", "knob.png", "checkmark.png", "checkmark_small.png", "circle.png"}) {
    CImage image;
    EXPECT_TRUE(image.Load(4, picture, true)) << picture;
  }
  CImage base, knob;
  ASSERT_TRUE(base.Load(4, "configBase.png", false));
  EXPECT_EQ(base.Width(), 800);
  EXPECT_EQ(base.Height(), 600);
  ASSERT_TRUE(knob.Load(4, "knob.png", true));
  // A knob at either end stays inside its group's rectangle.
  EXPECT_LE(26 + 214 + knob.Width(), 265);
  EXPECT_LE(550 + 214 + knob.Width(), 789);

  auto* menu = new SystemMenuConfig();
  systemMenu = menu;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(menu->TestClip(i).IsLoaded()) << i;
  menu->Update();
  SetClock(SystemMenuClock, 64);
  menu->Update();
  ASSERT_EQ(menu->State(), SystemMenuOverlay::kOpen);
  menu->OnMouseAction(680, 200, 1, false);  // the sound-effect test
  menu->OnMouseAction(680, 200, 0, false);
  const std::vector<int16_t> heard = world.Sound().Render(11025);
  double sum = 0;
  for (int16_t v : heard) sum += double(v) * v;
  EXPECT_GT(std::sqrt(sum / heard.size()), 300);
}

}  // namespace
