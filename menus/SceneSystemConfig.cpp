#include "menus/SceneSystemConfig.h"

#include "menus/SceneMainMenu.h"
#include "menus/overlays/SystemMenuConfig.h"
#include "runtime/scene/SceneDriver.h"

SceneSystemConfig::~SceneSystemConfig() = default;

bool SceneSystemConfig::Init() {
  if (systemMenu == nullptr) systemMenu = new SystemMenuConfig();
  return true;
}

bool SceneSystemConfig::Exec() {
  // The overlay goes after this Exec in its last pass: the title menu follows a pass later.
  if (systemMenu != nullptr || nextScene != nullptr) return true;
  successor_.StartScene<SceneMainMenu>();
  return true;
}
