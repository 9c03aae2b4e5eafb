#include "menus/SceneLoadGame.h"

#include <memory>

#include "menus/SceneStoryMenu.h"
#include "menus/overlays/SaveLoadMenu.h"
#include "platform/DebugOutput.h"
#include "runtime/base/MessageBox.h"
#include "runtime/base/StringTable.h"
#include "runtime/scene/SceneDriver.h"
#include "story/engine/SceneGame.h"

SceneLoadGame::~SceneLoadGame() { DebugPrintf("~SceneLoadGame() is called.\n"); }

bool SceneLoadGame::Init() {
  if (systemMenu == nullptr) systemMenu = new SaveLoadMenu();
  return true;
}

bool SceneLoadGame::Exec() {
  if (systemMenu != nullptr || nextScene != nullptr) return true;
  if (!saveFile_.empty()) {
    successor_.Choose([this]() -> Scene* {
      std::unique_ptr<Scene> game(MakeScene<SceneGame>());
      // The save loads into the game as the driver's next scene, as it will run.
      nextScene = game.get();
      const bool loaded = game->Init() && static_cast<SceneGame&>(*game).LoadGame(saveFile_);
      nextScene = nullptr;
      return loaded ? game.release() : nullptr;
    });
    if (successor_.Start()) return true;
    saveFile_.clear();
    // The player chose a save: a silent return to the menu would hide why.
    ShowMessageBox(IDS_LOAD_FAILED, MB_OK | MB_ICONWARNING);
  }
  successor_.StartScene<SceneStoryMenu>();
  return true;
}

bool SceneLoadGame::LoadGame(const std::string& saveFile) {
  DebugPrintf("SceneLoadGame::LoadGame( %s ) is called.\n", saveFile.c_str());
  saveFile_ = saveFile;
  return true;
}
