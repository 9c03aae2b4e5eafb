// The opponent selection's way into the card-game settings: a scene with
// nothing of its own that opens the settings with the rules editable and,
// once the overlay is gone, hands over to a new opponent selection.
#pragma once
#include "runtime/scene/NextSceneChoice.h"
#include "runtime/scene/Scene.h"

class SceneKoikoiConfig : public Scene {
 public:
  SceneKoikoiConfig() = default;
  ~SceneKoikoiConfig() override;
  // Opens the overlay unless one is open already, which is then waited for.
  bool Init() override;
  // Waits for the overlay, then sets the opponent selection as the next scene.
  bool Exec() override;

 private:
  NextSceneChoice successor_;
};
