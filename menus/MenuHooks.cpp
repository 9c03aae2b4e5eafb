#include "menus/MenuHooks.h"

#include "menus/SceneMainMenu.h"
#include "runtime/scene/SceneDriver.h"

void InstallMenuHooks() {
  makeMainMenuScene = [] { return static_cast<Scene*>(new SceneMainMenu()); };
}
