// Stand-in for the title menu until the real one exists: it shows a cleared
// frame and runs until the window is closed.
#pragma once
#include "runtime/Scene.h"

class SceneMainMenu : public Scene {
 public:
  SceneMainMenu();
  bool Init() override;
  bool Exec() override;
};
