// The scenario menus on the demo game's own archives, as the player shows
// them: every item's description appears under the pointer's press, the
// locked items open with the global clear flags, and the extra-scenario
// menu's buttons light.
#include <gtest/gtest.h>

#include <string>

#include "menus/SceneStoryMenu.h"
#include "menus/SceneTGMenu.h"
#include "menus/StoryLauncher.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/LayerList.h"
#include "runtime/io/SystemUtilities.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/scene/StartScriptName.h"
#include "tests/menus/ScenarioMenuFixture.h"
#include "tests/menus/TitleMenuWorld.h"

using namespace menus_test;

namespace {

const std::string kDirectory = std::string(QUILLMO_BINARY_DIR) + "/";

// Hands the scene to the driver and runs passes until it is current and faded in.
template <class Menu>
Menu* Show(Menu* menu) {
  nextScene = menu;
  for (int pass = 0; pass < 200 && !(currentScene == menu && menu->Fade().backgroundLayer.alpha == 255); ++pass) {
    if (!SceneProc()) return nullptr;
    scrollClock.fetch_add(1);
  }
  return currentScene == menu ? menu : nullptr;
}

// The middle of the points where the menu finds item i.
bool PointOn(const SceneStoryMenu& menu, int i, int& px, int& py) {
  long sx = 0, sy = 0, n = 0;
  const RECT& r = SceneStoryMenu::kItems[i].rect;
  for (int y = r.top; y < r.bottom; y += 2)
    for (int x = r.left; x < r.right; x += 2)
      if (menu.ItemAt(x, y) == i) sx += x, sy += y, ++n;
  if (n == 0) return false;
  px = int(sx / n), py = int(sy / n);
  return menu.ItemAt(px, py) == i;
}

class ScenarioMenusOnTheDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FileExists((kDirectory + "sys.paz").c_str())) GTEST_SKIP() << "built without the demo";
    storiesStarted.clear();
    SetStorySceneFactory(MakeRecordedStory);
  }
  void TearDown() override { SetStorySceneFactory(nullptr); }
};

TEST_F(ScenarioMenusOnTheDemo, EachItemShowsItsDescriptionOnScreen) {
  for (bool cleared : {false, true}) {
    SCOPED_TRACE(cleared ? "all cleared" : "nothing cleared");
    storiesStarted.clear();
    TitleMenuWorld world(TitleMenuWorld::FromArchives{kDirectory});
    ASSERT_TRUE(world.Opened());
    if (cleared)
      for (int n = 1; n <= 7; ++n) world.Globals().Set("clear_A0" + std::to_string(n), 1);
    SceneStoryMenu* menu = Show(new SceneStoryMenu);
    ASSERT_NE(menu, nullptr);
    CImage frame(800, 600, 32);
    for (int i = 0; i < SceneStoryMenu::kItemCount; ++i) {
      SCOPED_TRACE(i);
      int x = 0, y = 0;
      ASSERT_TRUE(PointOn(*menu, i, x, y));
      currentScene->OnMouseAction(x, y, 0, true);
      currentScene->OnMouseAction(x, y, 1, false);
      currentScene->OnMouseAction(x, y, 0, false);
      const bool open = i < 6 || cleared;
      const int d = open ? i : SceneStoryMenu::kDescriptionLocked;
      EXPECT_EQ(menu->ShownDescription(), d);
      EXPECT_EQ(menu->ButtonAt(0).IsEnabled(), open);
      // What the screen shows in the area is the description picture itself.
      CImage description;
      const char* names[10] = {"smo0.png", "smo1.png", "smo2.png", "smo3.png",      "smo4.png",
                               "smo5.png", "smo6.png", "smo7.png", "smoSelect.png", "smoDisabled.png"};
      ASSERT_TRUE(description.Load(4, names[d], false));
      layerList->DrawLayers(&frame, true);
      // (The layer's blend at full opacity may round each channel down by one.)
      for (const POINT p : {POINT{10, 10}, POINT{132, 94}, POINT{200, 150}, POINT{263, 175}}) {
        const uint32_t shown = frame.GetPixelRaw(468 + p.x, 156 + p.y), want = description.GetPixelRaw(p.x, p.y);
        for (int shift : {0, 8, 16}) EXPECT_NEAR(int((shown >> shift) & 0xFF), int((want >> shift) & 0xFF), 1);
      }
    }
    // A double click on an open item starts its scenario.
    int x = 0, y = 0;
    ASSERT_TRUE(PointOn(*menu, 3, x, y));
    currentScene->OnMouseAction(x, y, 1, false);
    currentScene->OnMouseAction(x, y, 0, false);
    currentScene->OnMouseAction(x, y, 2, false);
    EXPECT_TRUE(SceneProc());
    EXPECT_EQ(storiesStarted, (std::vector<std::string>{"fd_A04.sc"}));
  }
}

TEST_F(ScenarioMenusOnTheDemo, TheExtraScenarioButtonsLightAndStartTheirScripts) {
  TitleMenuWorld world(TitleMenuWorld::FromArchives{kDirectory});
  ASSERT_TRUE(world.Opened());
  SceneTGMenu* menu = Show(new SceneTGMenu);
  ASSERT_NE(menu, nullptr);
  CImage frame(800, 600, 32);
  for (int i = 0; i < SceneTGMenu::kButtonCount; ++i) {
    SCOPED_TRACE(i);
    const RECT& r = SceneTGMenu::kButtons[i].rect;
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    currentScene->OnMouseAction(400, 300, 0, true);
    layerList->DrawLayers(&frame, true);
    const uint32_t plain = frame.GetPixelRaw(x, r.top + 12);
    currentScene->OnMouseAction(x, y, 0, true);
    layerList->DrawLayers(&frame, true);
    EXPECT_NE(frame.GetPixelRaw(x, r.top + 12), plain);
  }
  const RECT& tg2 = SceneTGMenu::kButtons[1].rect;
  currentScene->OnMouseAction(tg2.left + 10, tg2.top + 10, 1, false);
  currentScene->OnMouseAction(tg2.left + 10, tg2.top + 10, 0, false);
  EXPECT_TRUE(SceneProc());
  EXPECT_EQ(storiesStarted, (std::vector<std::string>{"tg2.sc"}));
}

}  // namespace
