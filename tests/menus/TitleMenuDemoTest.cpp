// The title menu on the demo game's own archives, as the program starts it:
// handed to the scene driver, faded in pass by pass, lit under the pointer,
// with its music, and left through Exit.
#include <gtest/gtest.h>

#include <string>

#include "menus/SceneMainMenu.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/LayerList.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/io/SystemUtilities.h"
#include "tests/menus/TitleMenuWorld.h"

using menus_test::TitleMenuWorld;

namespace {

TEST(TitleMenuOnTheDemo, FadesInLightsAButtonPlaysItsMusicAndExits) {
  const std::string directory = std::string(QUILLMO_BINARY_DIR) + "/";
  if (!FileExists((directory + "sys.paz").c_str())) GTEST_SKIP() << "built without the demo";
  TitleMenuWorld world(TitleMenuWorld::FromArchives{directory});
  ASSERT_TRUE(world.Opened());
  world.Platform().TestWindow().SetCursorPos(POINT{10, 590});  // beside every button

  nextScene = new SceneMainMenu;
  auto* menu = static_cast<SceneMainMenu*>(nextScene);
  int passes = 0;
  for (; passes < 200 && currentScene == nullptr; ++passes) {
    ASSERT_TRUE(SceneProc());
    scrollClock.fetch_add(1);
  }
  ASSERT_EQ(currentScene, menu);
  EXPECT_EQ(passes, 65);  // the first pass starts the music, then 64 ticks of fade
  ASSERT_GE(menu->Fade().musicSlot, 0);
  EXPECT_NE(vorbisPlayerManager->GetPlayer(menu->Fade().musicSlot), nullptr);

  // Every button of the demo lights on its drawn shape, and the screen shows its lit look.
  CImage frame(800, 600, 32);
  for (int i = 0; i < SceneMainMenu::kButtonCount; ++i) {
    SCOPED_TRACE(i);
    const RECT& r = menu->ButtonRect(i);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    layerList->DrawLayers(&frame, true);
    const uint32_t plain = frame.GetPixelRaw(x, r.top + 20);
    currentScene->OnMouseAction(x, y, 0, true);
    EXPECT_EQ(menu->HoveredButton(), i);
    layerList->DrawLayers(&frame, true);
    EXPECT_NE(frame.GetPixelRaw(x, r.top + 20), plain);
  }

  const RECT& exit = menu->ButtonRect(int(SceneMainMenu::TitleButton::kExit));
  currentScene->OnMouseAction((exit.left + exit.right) / 2, (exit.top + exit.bottom) / 2, 1, false);
  EXPECT_FALSE(SceneProc());
}

}  // namespace
