// Stands in for the title menu in tests of the layers below the menus: it
// runs until the program is told to end.
#pragma once
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"

class IdleScene : public Scene {
 public:
  bool Exec() override { return true; }
  // Makes the scene driver start with an idle scene where the title menu would be.
  static void InstallAsTitleMenu() { makeMainMenuScene = [] { return static_cast<Scene*>(new IdleScene()); }; }
};
