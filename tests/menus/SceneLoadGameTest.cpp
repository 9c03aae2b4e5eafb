// The scenario menu's Load through the scene driver: the launcher opens the
// load screen, waits for it, and then goes on to the scenario menu when
// nothing was chosen or the chosen save does not load (told in a box).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "menus/SceneLoadGame.h"
#include "menus/SceneStoryMenu.h"
#include "menus/overlays/SaveLoadMenu.h"
#include "runtime/base/Clocks.h"
#include "runtime/base/StringTable.h"
#include "runtime/base/quillmoFDConstants.h"
#include "runtime/image/CImage.h"
#include "runtime/scene/SceneDriver.h"
#include "tests/menus/TitleMenuWorld.h"

namespace {

class LoadLauncher : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = quillmoFDConstants::SaveDirectory;
    quillmoFDConstants::SaveDirectory = world.Directory() + "save/";
    std::filesystem::create_directories(quillmoFDConstants::SaveDirectory);
    launcher = new SceneLoadGame;
    currentScene = launcher;
    ASSERT_TRUE(launcher->Init());
  }
  void TearDown() override { quillmoFDConstants::SaveDirectory = saved_; }
  void PassAt(uint32_t tick) {
    SetClock(SystemMenuClock, tick);
    SceneProc();
  }
  SaveLoadMenu* Screen() const { return dynamic_cast<SaveLoadMenu*>(systemMenu); }
  // Fades the screen out after an action and lets the driver delete it.
  void FadeOut() {
    PassAt(0);
    PassAt(64);
    ASSERT_EQ(systemMenu, nullptr);
  }
  bool StoryMenuFollows() const {
    return dynamic_cast<SceneStoryMenu*>(nextScene) != nullptr ||
           dynamic_cast<SceneStoryMenu*>(currentScene) != nullptr;
  }

  menus_test::TitleMenuWorld world;
  SceneLoadGame* launcher = nullptr;

 private:
  std::string saved_;
};

TEST_F(LoadLauncher, ClosingTheLoadScreenReturnsToTheScenarioMenu) {
  ASSERT_NE(Screen(), nullptr);
  EXPECT_EQ(Screen()->Mode(), SaveLoadMenu::kLoadMode);
  SystemMenu* first = systemMenu;
  EXPECT_TRUE(launcher->Init());  // a second Init opens no second screen
  EXPECT_EQ(systemMenu, first);
  PassAt(0);
  PassAt(64);
  ASSERT_EQ(Screen()->State(), SystemMenuOverlay::kOpen);
  EXPECT_TRUE(Screen()->OnKey(VK_ESCAPE, 0));
  FadeOut();
  // The screen went in the pass after the launcher's Exec: the successor comes next.
  EXPECT_EQ(nextScene, nullptr);
  PassAt(0);
  EXPECT_TRUE(StoryMenuFollows());
  EXPECT_TRUE(world.Platform().TestDialogs().shown.empty());
}

TEST_F(LoadLauncher, AChosenSaveThatDoesNotLoadIsToldAndTheScenarioMenuFollows) {
  const std::string sav = quillmoFDConstants::SaveDirectory + "embr0013.sav";
  std::ofstream(sav, std::ios::binary) << std::string("Another/GAME 9.99\0c\0\0\0\0\0", 25);
  CImage thumbnail(100, 75, 32);
  thumbnail.FillRect(nullptr, RGB(1, 2, 3), 255);
  thumbnail.SavePNG(quillmoFDConstants::SaveDirectory + "embr0013.png");
  delete systemMenu;  // opened before the slot existed
  systemMenu = nullptr;
  ASSERT_TRUE(launcher->Init());
  ASSERT_EQ(Screen()->Page(), 1);
  PassAt(0);
  PassAt(64);
  const RECT& r = SaveLoadMenu::kSlotRects[3];
  for (int press : {1, 0, 2, 0}) Screen()->OnMouseAction(r.left + 50, r.top + 50, press, false);
  ASSERT_TRUE(Screen()->IsChosen());
  FadeOut();
  EXPECT_EQ(launcher->ChosenSave(), sav);
  PassAt(0);
  EXPECT_TRUE(StoryMenuFollows());
  ASSERT_EQ(world.Platform().TestDialogs().shown.size(), 1u);
  EXPECT_EQ(world.Platform().TestDialogs().shown[0].text, LoadStringResource(IDS_LOAD_FAILED));
}

}  // namespace
