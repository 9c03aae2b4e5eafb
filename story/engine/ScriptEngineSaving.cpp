// Saving and loading a story. A save writes the context (the one from just
// before the last message, so a load shows that message again), the story's
// variables and the backlog into one file; the file is written beside the
// slot and put in place only when every write succeeded. A load reads the
// whole file into temporary stores first and changes the running story only
// when everything read and the saved script loaded. The count of commands
// since the last save, which paces the automatic save, lives here.
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/DebugOutput.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/display/CNotifyMessage.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/stores/Parameters.h"
#include "runtime/stores/SaveLoadProhibition.h"
#include "runtime/stores/ScriptLoad.h"
#include "runtime/stores/ScriptSave.h"
#include "runtime/stores/VariableStore.h"
#include "story/engine/Backlog.h"
#include "story/engine/ScriptEngine.h"
#include "story/stage/ViewedCGList.h"

namespace {

constexpr int kAutoSaveNumber = 0;
constexpr ArchiveId kNoticeArchive = ArchiveId::kSystem;
constexpr int32_t kNoticeTicks = 500;
constexpr int kAllBacklogEntries = -1;
// The variable a load carries over from the running story unless the file sets it.
constexpr const char* kCarriedVariable = "Game";
constexpr const char* kContextPrefix = "!";

// Reads a save for the load: tells whether the variables block was read to
// its end (a file cut or damaged before that cannot give back the story it
// saved).
class CheckedLoad : public ScriptLoad {
 public:
  bool ReadLineView(std::string_view& line) override {
    if (!ScriptLoad::ReadLineView(line)) return false;
    if (!variablesRead && line == "<end variables>") variablesWhole = true;
    return true;
  }
  bool PeekRest(std::string_view& rest, size_t& linesLeft) override {
    // The variables block is looked at line by line.
    return variablesRead && ScriptLoad::PeekRest(rest, linesLeft);
  }
  // Set once the variables block has been read.
  bool variablesRead = false;
  bool variablesWhole = false;
};

}  // namespace

bool ScriptEngine::SaveGame(const std::string& path, const std::string& identifier, const std::string& comment,
                            int limit) {
  DebugPrintf("ScriptEngine::SaveGame( %s, %s, %s ) is called.\n", path.c_str(), identifier.c_str(),
              comment.c_str());
  const ScriptEngineContext* saved = message_.Snapshot() ? message_.Snapshot() : context_.get();
  if (saved == nullptr || localStore_ == nullptr) return false;
  saved->Save(localStore_);
  ScriptSave save;
  if (!save.Open(path, identifier, comment)) {
    localStore_->EraseRange(kContextPrefix);
    DebugPrintf("ScriptEngine::SaveGame() : %s open failed.\n", path.c_str());
    return false;
  }
  bool ok = localStore_->WriteTo(save);
  // The "!" keys live in the store only while it is written.
  localStore_->EraseRange(kContextPrefix);
  ok = ok && GetBacklog().Save(save, limit);
  if (!ok) {
    save.Abandon();
  } else {
    ok = save.Close();
  }
  if (!ok) {
    DebugPrintf("ScriptEngine::SaveGame() : %s write failed.\n", path.c_str());
    return false;
  }
  commandCounter_ = 0;
  // The pictures seen so far are kept with every save.
  if (viewedCGList != nullptr) viewedCGList->Save();
  return true;
}

bool ScriptEngine::LoadGame(const std::string& path, const std::string& expectedId) {
  DebugPrintf("ScriptEngine::LoadGame( %s ) is called.\n", path.c_str());
  CheckedLoad load;
  std::string id;
  if (!load.Open(path, id)) {
    DebugPrintf("ScriptEngine::LoadGame() : %s open failed.\n", path.c_str());
    return false;
  }
  if (id != expectedId) {
    DebugPrintf("ScriptEngine::LoadGame() : in=%s, read=%s : ID mismatch.\n", expectedId.c_str(), id.c_str());
    return false;
  }
  DebugPrintf("ScriptEngine::LoadGame() : id : %s, COMMENT : %s\n", id.c_str(), load.GetComment().c_str());

  // Everything is read into these first; the story changes only at the end.
  VariableStore variables;
  std::string carried;
  if (localStore_ != nullptr && localStore_->Get(kCarriedVariable, carried) == 0)
    variables.Insert(kCarriedVariable, carried);
  const bool variablesRead = variables.ReadFrom(load);
  load.variablesRead = true;
  if (!variablesRead || !load.variablesWhole) {
    DebugPrintf("ScriptEngine::LoadGame() : %s is damaged.\n", path.c_str());
    return false;
  }
  auto loaded = std::make_unique<ScriptEngineContext>();
  loaded->Load(&variables);
  variables.EraseRange(kContextPrefix);
  const int resumedNumber = loaded->scriptID;
  Backlog backlog;
  // A missing or damaged backlog block leaves what it gave; the load goes on.
  // The backlog's reader drops its newest entry, taking it for the resumed
  // message's own, which that message adds again when it is shown. A save
  // taken before that entry existed (at a pause, while typing) ends with an
  // older message's entry; then a stand-in entry comes before the end line,
  // to be dropped instead.
  backlog.Load(load, [resumedNumber](std::string_view lastNumber) {
    return std::atoi(std::string(lastNumber).c_str()) != resumedNumber;
  });
  load.Close();

  const std::string scriptName = loaded->scriptFilename;
  std::unique_ptr<ScriptPool> newPool;
  if (pool_ == nullptr || scriptName != pool_->GetScriptName()) {
    newPool = std::make_unique<ScriptPool>(this);
    if (scriptName.empty() || !newPool->LoadFromArchive(ArchiveId::kScripts, scriptName.c_str(), false)) {
      DebugPrintf("ScriptEngine::LoadGame() : script file %s load failed.\n", scriptName.c_str());
      return false;
    }
  }

  // Every step succeeded: the loaded story replaces the running one.
  if (localStore_ != nullptr) {
    localStore_->Clear();
    for (const auto& [name, value] : variables.Entries()) localStore_->Insert(name, value);
  }
  choices_.DestroySelectMenu();
  if (newPool) SetPool(std::move(newPool));
  const int found = pool_->FindCommandByValue(loaded->scriptID);
  SetPointer(found >= 0 ? found : 0);
  if (context_) context_->SetScriptID(loaded->scriptID);
  SetState(SEST_RESUME);
  loaded->ApplyTo(this);
  // A save taken before the next message records the loaded moment, not the
  // last message of the story that ran before.
  message_.KeepSnapshot(std::move(loaded));
  GetBacklog().SwapEntries(backlog);
  commandCounter_ = 0;
  return true;
}

void ScriptEngine::CountCommand() { ++commandCounter_; }

// The count starts again whether or not the automatic save was made.
void ScriptEngine::AutoSaveOnCycle() {
  const int cycle = parameters ? parameters->GetAutoSaveCycle() : 0;
  if (cycle > 0 && commandCounter_ >= cycle) {
    autoSave();
    commandCounter_ = 0;
  }
}

void ScriptEngine::autoSave() {
  if (localStore_ != nullptr && localStore_->Exists("exitFromEvent")) {
    DebugPrintf("ScriptEngine::autoSave() : 回想モード中ではオートセーブしない\n");
    return;
  }
  if (IsSaveLoadProhibited()) {
    DebugPrintf("ScriptEngine::autoSave() : セーブ・ロード禁止中\n");
    return;
  }
  if (localStore_ != nullptr && localStore_->Exists("prohibitAutoSave")) {
    DebugPrintf("ScriptEngine::autoSave() : オートセーブしない\n");
    return;
  }
  if (currentScene == nullptr) return;
  if (notifyMessages != nullptr) notifyMessages->Add(kNoticeArchive, "nmSystemSave.png", kNoticeTicks);
  std::string saveFile, thumbnailFile;
  if (!currentScene->GetSaveFilePaths(kAutoSaveNumber, saveFile, thumbnailFile)) return;
  const int limit = parameters ? parameters->GetAutoSaveBacklogLimit() : kAllBacklogEntries;
  if (currentScene->SaveWithThumbnail(saveFile, thumbnailFile, "オートセーブ", limit)) commandCounter_ = 0;
}

void ScriptEngine::QuickSave() {
  DebugPrintf("QSAVE clicked.\n");
  if (currentScene == nullptr) return;
  const int number = parameters ? parameters->GetQuickSaveFileNumber() : 1;
  std::string saveFile, thumbnailFile;
  if (!currentScene->GetSaveFilePaths(number, saveFile, thumbnailFile)) return;
  if (!currentScene->SaveWithThumbnail(saveFile, thumbnailFile, "クイックセーブ", kAllBacklogEntries)) return;
  if (parameters) parameters->AdvanceQuickSaveFileNumber();
  if (notifyMessages != nullptr) notifyMessages->Add(kNoticeArchive, "nmQuickSave.png", kNoticeTicks);
}
