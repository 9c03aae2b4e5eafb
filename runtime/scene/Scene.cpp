/*
 * Supplies the default behaviour of a scene: handlers that log their call or do nothing, with
 * fixed answers where a result is due. The only state changed here is initialised_, which Init
 * sets and Destroy clears, so that Cleanup runs at most once for each initialisation. The
 * constructor and destructor call these two themselves. The fixed answers differ from one method
 * to the next, so check the one a caller relies on before changing it.
 */
#include "runtime/scene/Scene.h"

#include "platform/DebugOutput.h"

Scene::Scene() {
  DebugPrintf("Scene::Scene() is called.\n");
  // No derived part exists yet at this point, so only the base's own step can run here.
  Scene::Init();
}

Scene::~Scene() {
  DebugPrintf("Scene::~Scene() is called.\n");
  // The derived part is already gone, so the Cleanup reached from here is the empty one of this
  // class. A derived scene has to release its own things earlier.
  Scene::Destroy();
}

void Scene::HandleMouseOver(const std::string&) {}
void Scene::HandleMouseLeave(const std::string&) {}
void Scene::HandleMouseClicked(const std::string&) {}

void Scene::OnPaint(int, int, int) { DebugPrintf("Scene::OnPaint() is called.\n"); }
void Scene::OnMouseWheel(int, int, int) { DebugPrintf("Scene::OnMouseWheel() is called.\n"); }
void Scene::OnMouseAction(int, int, int, bool) { DebugPrintf("Scene::OnMouseAction() is called.\n"); }

bool Scene::OnMButtonClicked() {
  DebugPrintf("Scene::OnMButtonClicked() is called.\n");
  return false;
}

bool Scene::OnRButtonClicked() {
  DebugPrintf("Scene::OnRButtonClicked() is called.\n");
  return false;
}

void Scene::OnPanicKeyDown() { DebugPrintf("Scene::OnPanicKeyDown() is called.\n"); }

// Both key handlers answer true by default, while the two mouse button handlers above answer
// false.
bool Scene::OnKeyDown(int, LPARAM) {
  DebugPrintf("Scene::OnKeyDown() is called.\n");
  return true;
}

bool Scene::OnKeyUp(int, LPARAM) {
  DebugPrintf("Scene::OnKeyUp() is called.\n");
  return true;
}

void Scene::PropertyChanged() { DebugPrintf("Scene::PropertyChanged() is called.\n"); }
void Scene::SoundPropertyChanged() { DebugPrintf("Scene::SoundPropertyChanged() is called.\n"); }

bool Scene::Exec() {
  DebugPrintf("Scene::Exec() is called.\n");
  return false;
}

bool Scene::Init() {
  // Repeated calls are harmless: the first logs and sets the flag, later ones just return true.
  if (!initialised_) {
    DebugPrintf("Scene::Init() is called.\n");
    initialised_ = true;
  }
  return true;
}

// Leaves initialised_ as it is and does not call Cleanup; that is left to Destroy.
bool Scene::Shutdown() {
  DebugPrintf("Scene::Shutdown() is called.\n");
  return true;
}

void Scene::Cleanup() {}

void Scene::Destroy() {
  DebugPrintf("Scene::Destroy() is called.\n");
  // A second Destroy, such as the destructor's after an explicit call, skips Cleanup. Init may set
  // the flag again afterwards.
  if (initialised_) {
    Cleanup();
    initialised_ = false;
  }
}

void Scene::SwitchBackLogMode() { DebugPrintf("Scene::SwitchBacKLogMode() is called.\n"); }
void Scene::SwitchMessageWindow() { DebugPrintf("Scene::SwitchMessageWindow() is called.\n"); }

// Writes nothing and ignores the picture, yet answers true, and the free function
// SaveWithThumbnail hands that answer to its caller.
bool Scene::SaveGame(const std::string& saveFile, const std::string& thumbnailFile, const std::string& comment,
                     CImage*, int limit) {
  DebugPrintf("Scene::SaveGame( %s, %s, %s ), limit=%d is called.\n", saveFile.c_str(), thumbnailFile.c_str(),
              comment.c_str(), limit);
  return true;
}

void Scene::SaveGame(int slot) { DebugPrintf("Scene::SaveGame( %d ) is called.\n", slot); }

bool Scene::LoadGame(const std::string& saveFile) {
  DebugPrintf("Scene::LoadGame( %s ) is called.\n", saveFile.c_str());
  return true;
}

// Answers false, unlike the overload that takes a file name.
bool Scene::LoadGame(int slot) {
  DebugPrintf("Scene::LoadGame( %d ) is called.\n", slot);
  return false;
}

void Scene::SetSkip(bool skip) { DebugPrintf("Scene::SetSkip( %d ) is called.\n", skip ? 1 : 0); }
void Scene::OnStageLoaded(CImage*, CImage*, int, int) { DebugPrintf("Scene::OnStageLoaded() is called.\n"); }
void Scene::OnBacklogEnter() { DebugPrintf("Scene::OnBacklogEnter() is called.\n"); }
void Scene::OnBacklogExit() { DebugPrintf("Scene::OnBacklogExit() is called.\n"); }

void Scene::Execute(const std::string& command, const std::string& argument) {
  DebugPrintf("Scene::Execute( %s, %s )is called.\n", command.c_str(), argument.c_str());
}

bool Scene::Suspend() {
  DebugPrintf("Scene::Suspend() is called.\n");
  return true;
}

bool Scene::Resume() {
  DebugPrintf("Scene::Resume() is called.\n");
  return true;
}

const std::string& Scene::GetID() {
  // A static local, so the returned reference stays valid after the call; every scene that uses
  // this default shares the one string.
  static const std::string id = "scene";
  return id;
}

void Scene::HandleMouseOver(int id) { DebugPrintf("Scene::HandleMouseOver( %d ) is called.\n", id); }
void Scene::HandleMouseLeave(int id) { DebugPrintf("Scene::HandleMouseLeave( %d ) is called.\n", id); }
void Scene::HandleMouseClicked(int id) { DebugPrintf("Scene::HandleMouseClicked( %d ) is called.\n", id); }
void Scene::SpareHook() {}
void Scene::WindowActivated(int activation) { DebugPrintf("Scene::WindowActivated( %d ) is called.\n", activation); }
void Scene::OnSystemMenuOpened() { DebugPrintf("Scene::OnSystemMenuOpened() is called.\n"); }
void Scene::OnSystemMenuClosed() { DebugPrintf("Scene::OnSystemMenuClosed() is called.\n"); }
GUIManager* Scene::GetGUIManager() { return &guiManager; }
// Answers true but leaves both strings as the caller passed them.
bool Scene::GetSaveFilePaths(int, std::string&, std::string&) { return true; }

bool Scene::SaveWithThumbnail(const std::string&, const std::string&, const std::string&, int) { return true; }

void Scene::OnIdle() { DebugPrintf("Scene::OnIdle() is called.\n"); }

void Scene::SaveProgress() {}
void Scene::BuildGameMenu(platform::PopupMenu*, platform::PopupMenu*) {}

void Scene::OnPopupMenuSelected(const char* keyword) {
  // Building a std::string from a null pointer is undefined, so null ends here without a log line.
  if (keyword == nullptr) return;
  // The explicit std::string selects the other overload; passing keyword itself would call this
  // one again without end.
  OnPopupMenuSelected(std::string(keyword));
}

void Scene::OnPopupMenuSelected(const std::string& keyword) {
  DebugPrintf("Scene::PopupMenuSelected( %s ) is called.\n", keyword.c_str());
}

int Scene::SpareQuery(int, int, int) { return -1; }
