// The title menu's way into the settings: a scene with nothing of its own
// that opens the settings overlay and, once the overlay is gone, hands over
// to the title menu again.
#pragma once
#include "runtime/scene/NextSceneChoice.h"
#include "runtime/scene/Scene.h"

class SceneSystemConfig : public Scene {
 public:
  SceneSystemConfig() = default;
  ~SceneSystemConfig() override;
  // Opens the overlay unless one is open already, which is then waited for.
  bool Init() override;
  // Waits for the overlay, then sets the title menu as the next scene.
  bool Exec() override;

 private:
  NextSceneChoice successor_;
};
