#include "story/engine/SceneGame.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/DebugOutput.h"
#include "platform/PopupMenu.h"
#include "runtime/base/MessageBox.h"
#include "runtime/base/StringTable.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/ScreenPages.h"
#include "runtime/frame/PopupMenuLayout.h"
#include "runtime/scene/NextSceneChoice.h"
#include "runtime/scene/SaveThumbnail.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/scene/StartScriptName.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/stores/SaveLoadProhibition.h"
#include "runtime/stores/VariableStore.h"
#include "story/engine/ScriptEngine.h"
#include "story/engine/StoryHooks.h"
#include "story/script/ScriptEngineContext.h"
#include "story/script/ScriptPool.h"
#include "story/stage/CTransition2.h"
#include "story/stage/ViewedCGList.h"

namespace {

// A name a rename can take: free, or anything but a folder (a rename
// replaces a file, a link or a pipe, never a folder).
bool RenameCanTake(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return !S_ISDIR(st.st_mode);
}

struct PopupKeyword {
  const char* keyword;
  GameCommand command;
};
const PopupKeyword kPopupKeywords[] = {
    {"hideMessage", GameCommand::kHidePanel}, {"load", GameCommand::kLoad},       {"save", GameCommand::kSave},
    {"qsave", GameCommand::kQuickSave},       {"auto", GameCommand::kAutoToggle}, {"skip", GameCommand::kSkipToggle},
    {"config", GameCommand::kConfig},
};

// The menu a hook makes becomes the driver's next scene, unless one waits
// already or the hook is missing.
void StartMenu(Scene* (*make)()) {
  NextSceneChoice successor;
  successor.Choose(make);
  successor.Start();
}

}  // namespace

SceneGame::SceneGame() {
  ++liveScenes_;
  if (startScriptName != nullptr && startScriptName->empty()) *startScriptName = "test.sc";
}

SceneGame::~SceneGame() {
  DebugPrintf("~SceneGame() is called.\n");
  guiManager.SetListener(nullptr);
  Destroy();
  --liveScenes_;
}

std::optional<GameCommand> SceneGame::GameMenuCode(const std::string& keyword) {
  for (const PopupKeyword& k : kPopupKeywords) {
    if (keyword == k.keyword) return k.command;
  }
  return std::nullopt;
}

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
  origin_ = startScriptOrigin;
  if (!engine_) {
    // A story left before its end keeps the "NEXT" it set; a story started
    // from a menu begins afresh and must not chain to it.
    if (systemVariables != nullptr) systemVariables->Remove("NEXT");
    guiManager.SetListener(nullptr);
    engine_ = std::make_unique<ScriptEngine>(systemVariables, storyVariables, vorbisPlayerManager, &guiManager, true);
    engine_->SetVariables(systemVariables, storyVariables);
  }
  ready_ = true;
  // Trying again would fail again, at the same cost each time (a tree of
  // includes refused for its size takes up to a second): the scene becomes
  // current only to say so and leave.
  refused_ = !engine_->LoadScript(name.c_str());
  if (refused_) DebugPrintf("SceneGame::Init() : %s : load failed.\n", name.c_str());
  guiManager.SetListener(engine_.get());
  return true;
}

bool SceneGame::LeaveRefusedStory() {
  refused_ = false;
  ShowMessageBox(IDS_LOAD_FAILED, MB_OK | MB_ICONWARNING);
  Scene* (*make)() = makeStoryMenuScene;
  switch (origin_) {
    case StoryOrigin::kScenarioMenu: make = makeStoryMenuScene; break;
    case StoryOrigin::kExtraMenu: make = makeExtraMenuScene; break;
    case StoryOrigin::kTitleMenu: make = makeMainMenuScene; break;
  }
  StartMenu(make);
  return false;
}

bool SceneGame::Exec() {
  if (refused_) return LeaveRefusedStory();
  if (engine_ && engine_->Exec(-1)) {
    // One command runs per pass: a script that runs on is not kept waiting for the clock.
    const int state = engine_->GetState();
    if (state == SEST_RUN || state == SEST_RESUME) RequestPromptPass();
    return true;
  }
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
  StartMenu(make);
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
  ReleaseScreen();
}

void SceneGame::ReleaseScreen() {
  if (liveScenes_ > 1) return;
  // Nothing of the story may show under or through the menu that follows:
  // a running transition would keep the presenter on its own picture, the
  // front page's foreground lies above every menu layer, and the old frame
  // would show through the menu's fade-in.
  if (ctr2 != nullptr && ctr2->IsActive()) ctr2->Finish();
  if (screenPages != nullptr) screenPages->Release();
  for (CImage* picture : transitionWorkImages)
    if (picture != nullptr) picture->Clear();
  if (layerList != nullptr && layerList->GetDirtyRectList() != nullptr) layerList->GetDirtyRectList()->MarkFull();
}

void SceneGame::SaveProgress() {
  if (engine_ && engine_->GetPool() != nullptr) engine_->GetPool()->SaveReadMarks();
  if (viewedCGList != nullptr) viewedCGList->Save();
}


bool SceneGame::SaveGame(const std::string& saveFile, const std::string& thumbnailFile, const std::string& comment,
                         CImage* thumbnail, int limit) {
  DebugPrintf("SceneGame::SaveGame( %s, %s ) is called.\n", saveFile.c_str(), thumbnailFile.c_str());
  if (!engine_) return true;
  // Both files are written beside the slot's and put in place only when both
  // were written: a disk that fills between them leaves the slot's old save
  // and old picture together, and the failure is reported. The names are
  // those of a write in progress, which the next start removes if the
  // program dies here. Both names are looked at before anything is written,
  // so that a folder in either place fails the save with the slot as it was.
  if (!RenameCanTake(saveFile) || (thumbnail != nullptr && !RenameCanTake(thumbnailFile))) {
    DebugPrintf("SceneGame::SaveGame() : %s : a folder or an unreachable name stands in the slot's place; not saved.\n",
                saveFile.c_str());
    return false;
  }
  static unsigned serial = 0;
  const std::string suffix = ".tmp" + std::to_string(::getpid()) + "." + std::to_string(serial++);
  const std::string newSave = saveFile + suffix, newThumbnail = thumbnailFile + suffix;
  bool ok = engine_->SaveGame(newSave, kSaveIdentifier, comment, limit);
  ok = ok && (thumbnail == nullptr || thumbnail->SavePNG(newThumbnail));
  // The save file first, the picture last: should the second rename still
  // fail, the slot has its new save, and a failed picture leaves the save, as
  // a picture that cannot be written does.
  ok = ok && std::rename(newSave.c_str(), saveFile.c_str()) == 0;
  ok = ok && (thumbnail == nullptr || std::rename(newThumbnail.c_str(), thumbnailFile.c_str()) == 0);
  if (!ok) {
    std::remove(newSave.c_str());
    std::remove(newThumbnail.c_str());
    DebugPrintf("SceneGame::SaveGame() : %s : not saved; the slot keeps its files.\n", saveFile.c_str());
  }
  return ok;
}


bool SceneGame::LoadGame(const std::string& saveFile) {
  DebugPrintf("SceneGame::LoadGame( %s ) is called.\n", saveFile.c_str());
  if (!engine_) return false;
  if (!engine_->LoadGame(saveFile, kSaveIdentifier)) return false;
  // The save's own script replaced a start script that did not load.
  refused_ = false;
  // A save from another version of the script may name a message that the
  // script no longer has; the story then starts from its beginning.
  const ScriptEngineContext* context = engine_->GetContext();
  const ScriptPool* pool = engine_->GetPool();
  if (context != nullptr && pool != nullptr && context->scriptID >= 0 && pool->FindCommandByValue(context->scriptID) < 0)
    DebugPrintf("SceneGame::LoadGame( %s ) : message %d is not in %s; the story starts from its beginning.\n",
                saveFile.c_str(), context->scriptID, pool->GetScriptName().c_str());
  return true;
}

bool SceneGame::GetSaveFilePaths(int number, std::string& saveFile, std::string& thumbnailFile) {
  return MakeSaveFilePath(number, saveFile) && MakeThumbnailFilePath(number, thumbnailFile);
}

bool SceneGame::SaveWithThumbnail(const std::string& saveFile, const std::string& thumbnailFile,
                                  const std::string& comment, int limit) {
  return ::SaveWithThumbnail(saveFile, thumbnailFile, comment, limit);
}

// The story loads by file (LoadGame of a path); a slot number alone has nothing to load, and that is no failure.
bool SceneGame::LoadGame(int) { return true; }


bool SceneGame::ScoreLayerRegistered() const {
  return layerList != nullptr && layerList->Find(&scoreLayer_) != layerList->Count();
}

void SceneGame::SetScoreShown(bool shown) {
  if (!scorePicture_.IsValid() || !ScoreLayerRegistered() || scoreLayer_.shown == shown) return;
  scoreLayer_.shown = shown;
  layerList->Invalidate(&scoreLayer_, nullptr);
  layerList->SetChanged(true);
}

bool SceneGame::MakeScorePicture() {
  // A failed load leaves a blank frame-sized picture: dropped, so a missing
  // picture never makes a screen-wide layer.
  if (!scoreBase_.Load(ArchiveId::kSystem, "score.png", true)) {
    DebugPrintf("SceneGame::OnStageLoaded() : score.png : load failed.\n");
    scoreBase_.Release();
  }
  if (!scoreDigits_.Load(ArchiveId::kSystem, "scoreNumbers.png", true)) {
    DebugPrintf("SceneGame::OnStageLoaded() : scoreNumbers.png : load failed.\n");
    scoreDigits_.Release();
  }
  digitWidth_ = scoreDigits_.Width();
  digitHeight_ = scoreDigits_.Height() / 10;
  if (!scorePicture_.Create(scoreBase_.Width() + 2 * digitWidth_, scoreBase_.Height(), 32)) return false;
  scorePicture_.FillRect(nullptr, 0, 0);
  scorePicture_.Blt(&scoreBase_, nullptr, 0, 0);
  scoreLayer_.SetUp(&scorePicture_, {.priority = kScorePriority, .shown = false});
  if (layerList != nullptr) layerList->Add(&scoreLayer_);
  return true;
}

void SceneGame::DrawScore(int score) {
  const int32_t left = scoreBase_.Width();
  const RECT area{left, 0, scorePicture_.Width(), scorePicture_.Height()};
  scorePicture_.FillRect(&area, 0, 0);
  int32_t x = left;
  auto digit = [&](int d) {
    const RECT rows{0, d * digitHeight_, digitWidth_, (d + 1) * digitHeight_};
    scorePicture_.Blt(&scoreDigits_, &rows, x, 0);
    x += digitWidth_;
  };
  if (score > 9) digit(score / 10);
  digit(score % 10);
  if (layerList != nullptr) layerList->Invalidate(&scoreLayer_, &area);
  lastScore_ = score;
}

void SceneGame::OnStageLoaded(CImage*, CImage*, int, int) {
  VariableStore* story = storyVariables;
  if (story == nullptr || !story->Exists("koikoiScore")) {
    SetScoreShown(false);
    return;
  }
  if (!scorePicture_.IsValid() && !MakeScorePicture()) return;
  SetScoreShown(true);
  int score = 0;
  story->GetInt("koikoiScore", score);
  // A negative score would read digit rows above the picture.
  score = std::clamp(score, 0, kMaxScore);
  if (score != lastScore_) DrawScore(score);
}

void SceneGame::OnBacklogEnter() { SetScoreShown(false); }

void SceneGame::OnBacklogExit() {
  if (storyVariables != nullptr && storyVariables->Exists("koikoiScore")) SetScoreShown(true);
}

void SceneGame::BuildGameMenu(platform::PopupMenu* menu, platform::PopupMenu* gameMenu) {
  VariableStore* story = storyVariables;
  const bool fromExtra = story != nullptr && story->Exists("exitFromTG");
  const bool fromTitle = story != nullptr && story->Exists("exitFromKoikoi");
  if (gameMenu != nullptr) {
    if (fromExtra) gameMenu->AppendItem("おまけシナリオメニューに戻る (&M)", menu_command::kExtraMenu);
    if (!fromExtra && !fromTitle) gameMenu->AppendItem("シナリオ選択メニューに戻る (&M)", menu_command::kScenarioMenu);
    gameMenu->AppendItem("トップメニューに戻る (&M)", menu_command::kTitleMenu);
  }
  if (menu == nullptr) return;
  const bool overlay = systemMenu != nullptr;
  const bool noSaving = overlay || IsSaveLoadProhibited();
  bool panelShown = true, panelGrey = overlay, autoMode = false, skipMode = false;
  if (engine_) {
    panelShown = engine_->IsMessagePanelVisible();
    panelGrey = overlay || engine_->GetContext() == nullptr || engine_->GetContext()->GetPanelMode() == PanelMode::kNone;
    autoMode = engine_->IsAutoMode();
    skipMode = engine_->IsSkipMode();
  }
  menu->AppendItem(panelShown ? "メッセージパネルを隠す (&H)" : "メッセージパネルを表示 (&H)", menu_command::kHideMessage,
                   panelGrey);
  menu->AppendItem("オートプレイ (&A)", menu_command::kAuto, overlay, autoMode);
  menu->AppendItem("スキップ (&K)", menu_command::kSkip, overlay, skipMode);
  menu->AppendItem("クイックセーブ (&Q)", menu_command::kQuickSave, noSaving);
  menu->AppendItem("セーブ (&S)", menu_command::kSave, noSaving);
  menu->AppendItem("ロード (&L)", menu_command::kLoad, noSaving);
  menu->AppendItem("システム設定 (&C)", menu_command::kConfig, overlay);
  menu->AppendSeparator();
}

void SceneGame::Execute(const std::string& command, const std::string& argument) {
  DebugPrintf("SceneGame::Execute( '%s', '%s' ) is called.\n", command.c_str(), argument.c_str());
  if (command != "koikoi") return;
  if (returnScene != nullptr || nextScene != nullptr) return;
  if (makeKoikoiScene == nullptr) {
    DebugPrintf("SceneGame::Execute() : the card game is not available.\n");
    return;
  }
  if (engine_) engine_->SetPagesVisible(false);
  OnBacklogEnter();
  // No successor but a suspension: the match is made as the next scene like
  // any other, and the story parks in returnScene for the driver to resume.
  NextSceneChoice match;
  match.Choose([&argument] { return makeKoikoiScene(argument); });
  if (!match.Start()) {
    if (engine_) engine_->SetPagesVisible(true);
    OnBacklogExit();
    return;
  }
  returnScene = this;
  currentScene = nullptr;
}

bool SceneGame::Resume() {
  if (engine_) engine_->SetPagesVisible(true);
  OnBacklogExit();
  return true;
}

void SceneGame::WindowActivated(int) {
  if (engine_) engine_->WindowActivated();
}

// Nothing to do: the engine's pass sees the open menu and holds the story.
void SceneGame::OnSystemMenuOpened() {}

void SceneGame::OnSystemMenuClosed() {
  if (engine_) engine_->OnSystemMenuClosed();
}

void SceneGame::OnPopupMenuSelected(const std::string& keyword) {
  DebugPrintf("SceneGame::OnPopupMenuSelected( %s ) is called.\n", keyword.c_str());
  if (!engine_) return;
  engine_->FinishTransition();
  engine_->EndScroll();
  const std::optional<GameCommand> command = GameMenuCode(keyword);
  if (!command) {
    DebugPrintf("SceneGame::OnPopupMenuSelected() : ERROR : unknown command [%s]\n", keyword.c_str());
    return;
  }
  engine_->OnGameMenuClicked(*command);
}
