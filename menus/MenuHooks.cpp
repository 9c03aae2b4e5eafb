#include "menus/MenuHooks.h"

#include "menus/SceneMainMenu.h"
#include "menus/SceneStoryMenu.h"
#include "menus/SceneTGMenu.h"
#include "menus/StoryLauncher.h"
#include "menus/overlays/SaveLoadMenu.h"
#include "menus/overlays/SystemMenuConfig.h"
#include "menus/overlays/SystemMenuKoikoiConfig.h"
#include "runtime/scene/SceneDriver.h"
#include "story/engine/SceneGame.h"

void InstallMenuHooks() {
  makeMainMenuScene = [] { return static_cast<Scene*>(new SceneMainMenu()); };
  makeStoryMenuScene = [] { return static_cast<Scene*>(new SceneStoryMenu()); };
  makeExtraMenuScene = [] { return static_cast<Scene*>(new SceneTGMenu()); };
  makeSaveMenu = [] { return static_cast<SystemMenu*>(new SaveLoadMenu(SaveLoadMenu::kSaveMode)); };
  makeLoadMenu = [] { return static_cast<SystemMenu*>(new SaveLoadMenu(SaveLoadMenu::kLoadMode)); };
  makeConfigMenu = [] { return static_cast<SystemMenu*>(new SystemMenuConfig()); };
  makeKoikoiConfigMenu = [](bool rulesEditable, bool storyMatch) {
    return static_cast<SystemMenu*>(new SystemMenuKoikoiConfig(rulesEditable, storyMatch));
  };
  SetStorySceneFactory([] { return static_cast<Scene*>(new SceneGame()); });
}
