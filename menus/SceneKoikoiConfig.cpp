#include "menus/SceneKoikoiConfig.h"

#include "menus/SceneKoikoiSelect.h"
#include "menus/overlays/SystemMenuKoikoiConfig.h"
#include "runtime/scene/SceneDriver.h"

SceneKoikoiConfig::~SceneKoikoiConfig() = default;

bool SceneKoikoiConfig::Init() {
  // Before a match: the rules are there to change, and no story's match runs.
  if (systemMenu == nullptr) systemMenu = new SystemMenuKoikoiConfig(true, false);
  return true;
}

bool SceneKoikoiConfig::Exec() {
  // The overlay goes after this Exec in its last pass: the selection follows a pass later.
  if (systemMenu != nullptr || nextScene != nullptr) return true;
  successor_.StartScene<SceneKoikoiSelect>();
  return true;
}
