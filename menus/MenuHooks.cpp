/*
 * Fills the hooks through which scenes and system menus are made, so code that calls a hook needs
 * no knowledge of the concrete classes. Nothing is constructed here: each lambda runs only when
 * its hook is called, and it returns the new object as a plain Scene or SystemMenu pointer.
 */
#include "menus/MenuHooks.h"

#include "koikoi/view/SceneKoikoi.h"
#include "menus/SceneKoikoiSelect.h"
#include "menus/SceneMainMenu.h"
#include "menus/SceneStoryMenu.h"
#include "menus/SceneTGMenu.h"
#include "menus/StoryLauncher.h"
#include "menus/overlays/SaveLoadMenu.h"
#include "menus/overlays/SystemMenuConfig.h"
#include "menus/overlays/SystemMenuKoikoiConfig.h"
#include "runtime/scene/SceneDriver.h"
#include "story/engine/SceneGame.h"
#include "story/engine/StoryHooks.h"

void InstallMenuHooks() {
  makeMainMenuScene = [] { return static_cast<Scene*>(new SceneMainMenu()); };
  makeStoryMenuScene = [] { return static_cast<Scene*>(new SceneStoryMenu()); };
  makeExtraMenuScene = [] { return static_cast<Scene*>(new SceneTGMenu()); };
  // The popup's return to the opponent selection and the end of a free match.
  makeKoikoiSelectScene = [] { return static_cast<Scene*>(new SceneKoikoiSelect()); };
  // Saving and loading share one class; only the mode passed to it differs.
  makeSaveMenu = [] { return static_cast<SystemMenu*>(new SaveLoadMenu(SaveLoadMenu::kSaveMode)); };
  makeLoadMenu = [] { return static_cast<SystemMenu*>(new SaveLoadMenu(SaveLoadMenu::kLoadMode)); };
  makeConfigMenu = [] { return static_cast<SystemMenu*>(new SystemMenuConfig()); };
  makeKoikoiConfigMenu = [](bool rulesEditable, bool storyMatch) {
    return static_cast<SystemMenu*>(new SystemMenuKoikoiConfig(rulesEditable, storyMatch));
  };
  // The story scene is installed through a setter function, unlike the other hooks, which are
  // assigned directly.
  SetStorySceneFactory([] { return static_cast<Scene*>(new SceneGame()); });
  // A story's match: it returns to the story, which reads "winner".
  makeKoikoiScene = [](const std::string& opponentCode) {
    return static_cast<Scene*>(SceneKoikoi::StoryMatch(opponentCode));
  };
}
