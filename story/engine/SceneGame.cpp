#include "story/engine/SceneGame.h"

#include "platform/DebugOutput.h"
#include "runtime/base/Clocks.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/scene/StartScriptName.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/stores/VariableStore.h"
#include "story/engine/ScriptEngine.h"
#include "story/engine/StoryHooks.h"

namespace {

const char* const kOpponentCodes[] = {"yu", "ng", "yz", "ck", "ak", "ao", "as", "md", "mz", "ks", "kj"};

struct PopupKeyword {
  const char* keyword;
  int code;
};
const PopupKeyword kPopupKeywords[] = {
    {"hideMessage", 8}, {"load", 3}, {"save", 4}, {"qsave", 1}, {"auto", 7}, {"skip", 6}, {"config", 2},
};

}  // namespace

SceneGame::SceneGame() {
  if (startScriptName != nullptr && startScriptName->empty()) *startScriptName = "test.sc";
}

SceneGame::~SceneGame() {
  DebugPrintf("~SceneGame() is called.\n");
  guiManager.SetListener(nullptr);
  Destroy();
}

int SceneGame::OpponentNumber(const std::string& code) {
  for (int i = 0; i < 11; ++i) {
    if (code == kOpponentCodes[i]) return i + 1;
  }
  return 0;
}

int SceneGame::GameMenuCode(const std::string& keyword) {
  for (const PopupKeyword& k : kPopupKeywords) {
    if (keyword == k.keyword) return k.code;
  }
  return -1;
}

void SceneGame::OnPaint(int, int, int) { DebugPrintf("SceneGame::OnPaint() is called\n"); }

void SceneGame::OnMouseWheel(int x, int y, int delta) {
  if (engine_) engine_->OnMouseWheel(x, y, delta);
}

void SceneGame::OnMouseAction(int x, int y, int button, bool moved) {
  if (guiManager.OnMouseAction(x, y, button != 0)) return;
  if (!engine_) return;
  if (moved)
    engine_->OnMouseMove(x, y);
  else
    engine_->OnMouseAction(x, y, button);
}

bool SceneGame::OnMButtonClicked() {
  if (engine_) engine_->OnKeyDown(0x20, 0);
  return true;
}

bool SceneGame::OnRButtonClicked() { return engine_ ? engine_->OnRButtonClicked() : false; }

void SceneGame::OnPanicKeyDown() {
  if (engine_) engine_->OnPanicKeyDown();
}

bool SceneGame::OnKeyDown(int virtualKey, LPARAM keyData) {
  return engine_ ? engine_->OnKeyDown(virtualKey, keyData) : false;
}

bool SceneGame::OnKeyUp(int virtualKey, LPARAM keyData) {
  return engine_ ? engine_->OnKeyUp(virtualKey, keyData) : false;
}

void SceneGame::PropertyChanged() {
  if (engine_) engine_->PropertyChanged();
}

void SceneGame::SoundPropertyChanged() {
  if (engine_) engine_->SoundPropertyChanged();
}

bool SceneGame::Init() {
  if (ready_) return true;
  const std::string name = startScriptName != nullptr ? *startScriptName : std::string("test.sc");
  // A missing start script is tried again after a while on the same engine,
  // not rebuilt every pass (each engine's end rewrites files and stops sound).
  if (failedOnce_ && static_cast<int32_t>(frameTick.load() - retryAt_) < 0) return false;
  if (!engine_) {
    guiManager.SetListener(nullptr);
    engine_ = std::make_unique<ScriptEngine>(systemVariables, storyVariables, vorbisPlayerManager, &guiManager, true);
    engine_->SetVariables(systemVariables, storyVariables);
  }
  if (!engine_->LoadScript(name.c_str())) {
    DebugPrintf("SceneGame::Init() : %s : load failed.\n", name.c_str());
    failedOnce_ = true;
    retryAt_ = frameTick.load() + kLoadRetryTicks;
    return false;
  }
  ready_ = true;
  guiManager.SetListener(engine_.get());
  return true;
}

bool SceneGame::Exec() {
  if (engine_ && engine_->Exec(-1)) return true;
  if (nextScene != nullptr) return false;
  VariableStore* story = storyVariables;
  Scene* (*make)() = makeStoryMenuScene;
  if (story != nullptr && story->Exists("exitFromTG")) {
    story->Remove("exitFromTG");
    make = makeExtraMenuScene;
  } else if (story != nullptr && story->Exists("exitFromKoikoi")) {
    story->Remove("exitFromKoikoi");
    make = makeMainMenuScene;
  }
  if (make != nullptr) nextScene = make();
  return false;
}

bool SceneGame::Shutdown() {
  DebugPrintf("SceneGame::Shutdown() is called.\n");
  return true;
}

void SceneGame::Destroy() {
  DebugPrintf("SceneGame::Destroy() is called.\n");
  engine_.reset();
  ready_ = false;
  if (storyVariables != nullptr) storyVariables->Clear();
}

void SceneGame::SwitchBackLogMode() { DebugPrintf("SceneGame::SwitchBackLogMode() is called.\n"); }
void SceneGame::SwitchMessageWindow() { DebugPrintf("SceneGame::SwitchMessageWindow() is called.\n"); }

bool SceneGame::SaveGame(const std::string& saveFile, const std::string& thumbnailFile, const std::string& comment,
                         CImage*, int limit) {
  DebugPrintf("SceneGame::SaveGame( %s, %s ) is called.\n", saveFile.c_str(), thumbnailFile.c_str());
  if (!engine_) return true;
  return engine_->SaveGame(saveFile, "Zavell/EMBERWICKLANTERN 1.00", comment, limit);
}

void SceneGame::SaveGame(int slot) { DebugPrintf("SceneGame::SaveGame( %d ) is called.\n", slot); }

bool SceneGame::LoadGame(const std::string& saveFile) {
  DebugPrintf("SceneGame::LoadGame( %s ) is called.\n", saveFile.c_str());
  if (!engine_) return false;
  return engine_->LoadGame(saveFile, "Zavell/EMBERWICKLANTERN 1.00");
}

bool SceneGame::LoadGame(int slot) {
  DebugPrintf("SceneGame::LoadGame( %d ) is called.\n", slot);
  return true;
}

void SceneGame::SetSkip(bool skip) { DebugPrintf("SceneGame::SetSkip( %d ) is called.\n", skip ? 1 : 0); }

void SceneGame::Execute(const std::string& command, const std::string& argument) {
  DebugPrintf("SceneGame::Execute( '%s', '%s' ) is called.\n", command.c_str(), argument.c_str());
  if (command != "koikoi") return;
  const int opponent = OpponentNumber(argument);
  if (returnScene != nullptr || nextScene != nullptr) return;
  if (makeKoikoiScene == nullptr) {
    DebugPrintf("SceneGame::Execute() : the card game is not available.\n");
    return;
  }
  if (engine_) engine_->SetPagesVisible(false);
  OnBacklogEnter();
  Scene* game = makeKoikoiScene(opponent);
  if (game == nullptr) {
    if (engine_) engine_->SetPagesVisible(true);
    return;
  }
  returnScene = this;
  currentScene = nullptr;
  nextScene = game;
}

bool SceneGame::Resume() {
  if (engine_) engine_->SetPagesVisible(true);
  OnBacklogExit();
  return true;
}

void SceneGame::WindowActivated(int) {
  if (engine_) engine_->WindowActivated();
}

void SceneGame::OnSystemMenuOpened() {
  if (engine_) engine_->OnSystemMenuOpened();
}

void SceneGame::OnSystemMenuClosed() {
  if (engine_) engine_->OnSystemMenuClosed();
}

void SceneGame::OnPopupMenuSelected(const std::string& keyword) {
  DebugPrintf("SceneGame::OnPopupMenuSelected( %s ) is called.\n", keyword.c_str());
  if (!engine_) return;
  engine_->FinishTransition();
  engine_->EndScroll();
  const int code = GameMenuCode(keyword);
  if (code < 0) {
    DebugPrintf("SceneGame::OnPopupMenuSelected() : ERROR : unknown command [%s]\n", keyword.c_str());
    return;
  }
  engine_->OnGameMenuClicked(code);
}
