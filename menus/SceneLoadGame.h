// The scenario menu's Load: a scene with nothing of its own that opens the
// load screen and, once it is gone, goes on to the story resumed from the
// chosen save, or back to the scenario menu when nothing was chosen or the
// save cannot be loaded (said in a message box). Main thread only; the scene
// driver owns it, the overlay it opens belongs to the driver too.
#pragma once
#include <string>

#include "runtime/scene/NextSceneChoice.h"
#include "runtime/scene/Scene.h"

class SceneLoadGame : public Scene {
 public:
  SceneLoadGame() = default;
  ~SceneLoadGame() override;

  // Opens the load screen unless an overlay is already open; always true.
  bool Init() override;
  // Waits for the overlay and a pending successor, then sets the successor.
  bool Exec() override;
  // The load screen's choice: only kept for Exec.
  bool LoadGame(const std::string& saveFile) override;

  const std::string& ChosenSave() const { return saveFile_; }

 private:
  std::string saveFile_;
  NextSceneChoice successor_;
};
