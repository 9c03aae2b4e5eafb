#include "runtime/scene/SceneDriver.h"

#include "platform/DebugOutput.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SystemMenu.h"

Scene* currentScene = nullptr;
Scene* nextScene = nullptr;
Scene* suspendedScene = nullptr;
Scene* returnScene = nullptr;
SystemMenu* systemMenu = nullptr;
Scene* (*makeMainMenuScene)() = nullptr;
Scene* (*makeStoryMenuScene)() = nullptr;
Scene* (*makeExtraMenuScene)() = nullptr;
Scene* (*makeKoikoiSelectScene)() = nullptr;
SystemMenu* (*makeConfigMenu)() = nullptr;
SystemMenu* (*makeSaveMenu)() = nullptr;
SystemMenu* (*makeLoadMenu)() = nullptr;
SystemMenu* (*makeKoikoiConfigMenu)(bool rulesEditable, bool storyMatch) = nullptr;

bool SceneProc() {
  bool result = false;
  if (currentScene != nullptr) result = currentScene->Exec();

  if (systemMenu != nullptr) {
    systemMenu->Update();
    if (systemMenu->IsFinished()) {
      SystemMenu* finished = systemMenu;
      systemMenu = nullptr;
      delete finished;
    }
  }

  if (nextScene == nullptr && suspendedScene == nullptr) return result;
  // Shutdown, Resume and Init are asked again pass after pass until they agree.
  RequestPromptPass();

  // Exec may have parked the current scene (a story starting a card game), so read it again.
  if (currentScene != nullptr) {
    if (!currentScene->Shutdown()) return true;
    Scene* old = currentScene;
    currentScene = nullptr;
    delete old;
  }

  if (suspendedScene != nullptr) {
    currentScene = suspendedScene;
    suspendedScene = nullptr;
    if (currentScene->Resume()) return true;
    // A scene that refuses to come back is dropped; the title menu follows
    // through the normal start of a scene, so it gets its Init.
    Scene* refused = currentScene;
    currentScene = nullptr;
    delete refused;
    if (nextScene == nullptr && makeMainMenuScene != nullptr) nextScene = makeMainMenuScene();
    return true;
  }

  if (!nextScene->Init()) return true;
  currentScene = nextScene;
  nextScene = nullptr;
  return true;
}

namespace {
bool promptPassRequested = false;
}  // namespace

void RequestPromptPass() { promptPassRequested = true; }

bool TakePromptPassRequest() {
  const bool requested = promptPassRequested;
  promptPassRequested = false;
  return requested;
}

bool IsSystemMenuOpen() { return systemMenu != nullptr; }

namespace {
// At most one overlay: a second request leaves the first alone.
bool OpenOverlay(SystemMenu* (*make)(), const char* name) {
  if (systemMenu != nullptr) return false;
  if (make == nullptr) {
    DebugPrintf("%s : overlay not available yet.\n", name);
    return false;
  }
  systemMenu = make();
  return systemMenu != nullptr;
}
}  // namespace

bool OpenConfigMenu() { return OpenOverlay(makeConfigMenu, "OpenConfigMenu()"); }
bool OpenSaveMenu() { return OpenOverlay(makeSaveMenu, "OpenSaveMenu()"); }
bool OpenLoadMenu() { return OpenOverlay(makeLoadMenu, "OpenLoadMenu()"); }

bool OpenKoikoiConfigMenu(bool rulesEditable, bool storyMatch) {
  if (systemMenu != nullptr) return false;
  if (makeKoikoiConfigMenu == nullptr) {
    DebugPrintf("OpenKoikoiConfigMenu() : overlay not available yet.\n");
    return false;
  }
  systemMenu = makeKoikoiConfigMenu(rulesEditable, storyMatch);
  return systemMenu != nullptr;
}

void ResetSceneDriver() {
  promptPassRequested = false;
  SystemMenu* menu = systemMenu;
  systemMenu = nullptr;
  delete menu;
  for (Scene** slot : {&suspendedScene, &returnScene, &currentScene, &nextScene}) {
    Scene* scene = *slot;
    *slot = nullptr;
    delete scene;
  }
}
