/*
 * Drives a story through a state machine: a command sets a waiting state with its clock or
 * request, later passes test it, and when the wait ends the next command runs in that pass or the
 * following one. Commands come from the current pool at the pointer and act on the engine through
 * its cmdif_ operations. When a command stops the script, the global variable "NEXT" can put
 * another script in its place before the pass reports the end. Scripts are exchanged through
 * SetPool and jumps go through SetPointer, which keeps the pool, the pointer and the context in
 * step.
 */
#include "story/engine/ScriptEngine.h"

#include "platform/DebugOutput.h"
#include "platform/Window.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/Layer.h"
#include "runtime/display/MainWindow.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/image/CImage.h"
#include "runtime/image/ImageSlotTable.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/stores/Parameters.h"
#include "runtime/stores/VariableStore.h"
#include "story/commands/KeywordTable.h"
#include "story/engine/StoryHooks.h"
#include "story/message/MessagePanel.h"
#include "story/stage/PictureCaches.h"
#include "story/stage/ViewedCGList.h"

ScriptEngine::ScriptEngine(VariableStore* globalStore, VariableStore* localStore, CVorbisPlayerManager* players,
                           GUIManager* guiManager, bool createMenuBar)
    : sound_(players) {
  Initialise(globalStore, localStore, guiManager, createMenuBar);
}

void ScriptEngine::Initialise(VariableStore* globalStore, VariableStore* localStore, GUIManager* guiManager,
                              bool createMenuBar) {
  // The context comes first because SetPool and SetPointer write the script name and the pointer
  // into it.
  context_ = std::make_unique<ScriptEngineContext>();
  playControl_.Reset();
  guiManager_ = guiManager;
  SetState(SEST_RUN);
  SetVariables(globalStore, localStore);
  SetPool(std::make_unique<ScriptPool>(this));
  bgCache_ = std::make_unique<ImageSlotTable>(1);
  stCache_ = std::make_unique<ImageSlotTable>(1);
  // Both tables start with one slot and get their real sizes here; without parameters each stays
  // at one.
  SizePictureCaches(*bgCache_, parameters ? parameters->GetBgCacheCount() : 1, *stCache_,
                    parameters ? parameters->GetStCacheCount() : 1);
  SetUpBacklog();
  cmdif_SetMask(0, "", 50);
  motion_.Reset();
  choices_.SetGUIManager(guiManager_);
  if (guiManager_ != nullptr) guiManager_->SetListener(this);
  // Read once, after SetVariables has set the store and before the panel is built, since the panel
  // can ask for it through GetFlag. Creating "Wind" later does not change a running engine.
  windFlag_ = globalStore_ != nullptr && globalStore_->Exists("Wind");
  SetUpMessagePanel();
  SetUpMenuBar(createMenuBar);
}

ScriptEngine::~ScriptEngine() {
  DebugPrintf("ScriptEngine::~ScriptEngine() is called.\n");
  releaseCapture();
  // A story left in auto or skip mode gives the screen saver back.
  playControl_.Stop();
  if (globalStore_ != nullptr) globalStore_->Save();
  // The list of pictures seen is written when it changed.
  if (viewedCGList != nullptr) viewedCGList->Save();
  choices_.DestroySelectMenu();
  // The GUI manager is not owned and may outlive the engine, so it must drop its pointer to this
  // listener.
  if (guiManager_ != nullptr) guiManager_->SetListener(nullptr);
  pool_.reset();
  sound_.StopAll();
}

const KeywordTable& ScriptEngine::Keywords() const { return StandardKeywords(); }

bool ScriptEngine::LoadScript(const char* fileName) {
  // The script is loaded into a pool of its own, so a failed load leaves the current pool, pointer
  // and message untouched.
  auto pool = std::make_unique<ScriptPool>(this);
  if (!pool->LoadFromArchive(ArchiveId::kScripts, fileName, false)) return false;
  SetPool(std::move(pool));
  return true;
}

void ScriptEngine::SetPool(std::unique_ptr<ScriptPool> pool) {
  pool_ = std::move(pool);
  // The message on show belongs to the old script; its number would mean nothing in the new pool.
  message_.Forget();
  SetPointer(0);
  if (context_ && pool_) context_->SetScriptFilename(pool_->GetScriptName());
}

void ScriptEngine::SetVariables(VariableStore* globalStore, VariableStore* localStore) {
  globalStore_ = globalStore;
  localStore_ = localStore;
}

// The one writer of the pointer: the engine's and the context's copy move together.
void ScriptEngine::SetPointer(int index) {
  pointer_ = index;
  if (context_) context_->SetScriptPointer(index);
}

// A name that starts like a number is its own value and needs no store: "12" and "-3" come back as
// they are, while a lone "-" is looked up. On failure out keeps its old content.
bool ScriptEngine::LookUpVariable(VariableStore* store, const std::string& name, std::string& out) {
  const bool literal = !name.empty() && ((name[0] >= '0' && name[0] <= '9') ||
                                         (name[0] == '-' && name.size() > 1 && name[1] >= '0' && name[1] <= '9'));
  if (literal) {
    out = name;
    return true;
  }
  if (store == nullptr) return false;
  std::string value;
  if (store->Get(name, value) != 0) return false;
  out = value;
  return true;
}

// A local variable hides a global one of the same name.
bool ScriptEngine::GetVariableValue(const std::string& name, std::string& out) {
  return LookUpVariable(localStore_, name, out) || LookUpVariable(globalStore_, name, out);
}

void ScriptEngine::SetState(int state) {
  if (state_ == SEST_INLINE_WAITVOICE) DebugPrintf("SEST_INLINE_WAITVOICE changed.\n");
  state_ = state;
  // Auto mode measures its delay from the moment the wait begins, so entering either click wait
  // restarts the timer.
  if (state == SEST_INLINE_PAUSE || state == SEST_WAITCLICK) SetClock(autoTimer, 0);
}

void ScriptEngine::SetClicked() {
  requests_.Click();
  // A click on a hidden panel brings it back.
  if (messagePanel_) messagePanel_->SetVisible(true);
}

bool ScriptEngine::IsSkipping() { return playControl_.IsSkipping(); }

// ---- The pass ----

bool ScriptEngine::Exec(int position) {
  // An open system menu freezes the story: no motion, typing or wait is stepped, and the pass
  // still counts as running.
  if (IsSystemMenuOpen()) {
    UpdateMenuBar();
    return true;
  }
  ShowMenuBar(state_ == SEST_INLINE_PAUSE || state_ == SEST_SELECT || state_ == SEST_WAITCLICK);
  UpdateMenuBar();
  UpdateFrame();
  // Motion is stepped before the state is looked at, so a scroll that ends in this pass can
  // release SEST_WAITSCROLL at once.
  if (motion_.IsMoving()) {
    StepPictureMotion();
    if (motion_.HoldsTheStory()) return true;
  }
  // Each case ends the pass, runs a command, or changes the state and looks again.
  for (;;) {
    switch (state_) {
      case SEST_RUN:
      case SEST_RESUME:
        return RunCommand(position);
      case SEST_INLINE_PAUSE:
      case SEST_WAITCLICK:
        return StepClickWait();
      case SEST_INLINE_WAITVOICE:
        if (StepVoiceWait()) return true;
        continue;
      case SEST_INLINE_WAIT:
        // waitCounter runs down to 0, unlike scriptTimer and autoTimer, which are compared with a
        // limit they must reach or pass.
        if (!IsSkipping() && waitCounter.load() > 0) return true;
        SetState(SEST_TYPING);
        continue;
      case SEST_TYPING:
        StepTyping();
        if (state_ == SEST_TYPING) return true;
        continue;
      case SEST_WAIT:
        ShowMenuBar(false);
        if (!IsSkipping() && waitCounter.load() > 0) return true;
        SetState(SEST_RUN);
        return RunCommand(position);
      case SEST_WAITTIMER:
        if (!IsSkipping()) {
          if (scriptTimer.load() < timerDeadline_) {
            DebugPrintf("W");
            return true;
          }
          DebugPrintf("<WAIT_CMPL>\n");
        }
        SetState(SEST_RUN);
        return RunCommand(position);
      case SEST_WAITSCROLL:
        // While skipping, the end is asked for once and stepped straight away. If that stops the
        // motion, the next turn of the loop runs the following command in this same pass.
        if (IsSkipping() && !motion_.EndRequested()) {
          motion_.RequestEnd();
          if (motion_.IsMoving()) StepPictureMotion();
          continue;
        }
        if (motion_.IsMoving()) return true;
        SetState(SEST_RUN);
        return RunCommand(position);
      case SEST_SELECT:
        // False means the backlog was opened, so the loop goes on and steps it in this pass.
        if (StepSelect()) return true;
        continue;
      case SEST_BACKLOG_ENTER:
      case SEST_BACKLOG:
      case SEST_BACKLOG_EXIT:
        StepBacklog();
        // Closed: the resumed wait runs in this pass.
        if (InBacklog()) return true;
        continue;
      case SEST_TRANSITION:
        StepTransition();
        if (state_ == SEST_TRANSITION) return true;
        return RunCommand(position);
      case SEST_PANEL_CHANGE:
      case SEST_PANEL_FINISH:
        StepPanelChange();
        if (state_ != SEST_RUN) return true;
        return RunCommand(position);
      default:
        DebugPrintf("ScriptEngine::Exec() : illegal state code(%d)\n", state_);
        return true;
    }
  }
}

// Ends a click wait on skip mode, a backlog request, a click or the auto delay. SEST_WAITCLICK
// then goes on to the next command and SEST_INLINE_PAUSE to the rest of the text, both in the next
// pass.
bool ScriptEngine::StepClickWait() {
  if (state_ == SEST_WAITCLICK) message_.ForgetPauses();
  ShowMenuBar(true);
  const bool foreground = mainWindow != nullptr && mainWindow->HasFocus();
  // Auto mode goes on only after the voice has ended and the timer has passed ten times the
  // setting: with 20, autoTimer must be above 200. Without parameters the limit is 0, and the
  // window needs the focus.
  const bool autoReady = (foreground || (parameters && parameters->GetProgressInBackground())) && IsAutoMode() &&
                         !IsVoicePlaying() &&
                         autoTimer.load() > static_cast<uint32_t>((parameters ? parameters->GetMessageSpeedAutoPlay() : 0) * 10);
  // The backlog opens as a click would end the wait.
  const bool backlog = requests_.TakeBacklog();
  if (IsSkipping() || backlog || requests_.Clicked() || autoReady) {
    if (state_ == SEST_WAITCLICK && parameters && parameters->GetStopVoiceAtNext()) StopVoice();
    FlushWaitMark();
    // Taken even when something else ended the wait, so that a leftover click does not end the
    // next one as well.
    requests_.TakeClick();
    if (backlog)
      OpenBacklog(state_);
    else
      SetState(state_ == SEST_WAITCLICK ? SEST_RUN : SEST_TYPING);
    return true;
  }
  AnimateWaitMark();
  return true;
}

// True when the pass ends here.
bool ScriptEngine::StepSelect() {
  if (requests_.TakeBacklog()) {
    SetChoiceMenuShown(false);
    OpenBacklog(SEST_SELECT);
    return false;
  }
  // A negative value means that nothing has been chosen yet.
  if (choices_.Chosen() < 0) return true;
  choices_.DestroySelectMenu();
  // Taken either way: a choice left standing would be taken by the next
  // ".select" before the player sees it.
  const int chosen = choices_.TakeChoice();
  DebugPrintf("SELECT %d\n", chosen);
  SetState(SEST_RUN);
  if (const std::string* label = choices_.Label(chosen)) {
    // The pointer already stands behind the ".select", so a choice without a label, or with one
    // that is not found, simply goes on with the command after it.
    const int position = pool_ ? pool_->FindLabel(*label) : -1;
    if (position < 0) {
      DebugPrintf("ScriptEngine::SEST_SELECT : ERROR : ラベル %s が見つかりません.\n", label->c_str());
      return true;
    }
    SetPointer(position);
  }
  return true;
}

// Runs one command, at the pointer when position is negative. Returns false when there is no
// command, without looking at "NEXT", or when the command stops the script and no other could be
// chained.
bool ScriptEngine::RunCommand(int position) {
  Command* command = nullptr;
  if (position < 0) {
    command = pool_ ? pool_->GetCommand(pointer_) : nullptr;
    // Moved on before the command runs, so that a jump the command makes through SetPointer
    // stands.
    SetPointer(pointer_ + 1);
  } else {
    command = pool_ ? pool_->GetCommand(position) : nullptr;
    // Only the context's copy follows a given position: with pointer_ at 7 and position 3, command
    // 3 runs and pointer_ stays at 7.
    if (context_) context_->SetScriptPointer(position);
  }
  if (command == nullptr) return false;
  if (context_ && command->GetNumber() >= 0) {
    context_->SetScriptID(command->GetNumber());
    // Cloned before the command runs, so the snapshot holds the state from which the message can
    // be played again.
    if (pool_->IsMessageCommand(command)) message_.KeepSnapshot(context_->Clone());
  }
  const bool goOn = command->Exec();
  CountCommand();
  message_.ForgetPauses();
  if (goOn) {
    // The command names the index of one to prepare ahead; a negative index means none.
    const int preload = command->GetPreloadIndex();
    if (preload >= 0 && pool_) {
      if (Command* next = pool_->GetCommand(preload)) next->Preload();
    }
    return true;
  }
  return ChainToNext();
}

// Replaces the script with the one "NEXT" names, as a file with an optional label: "ch2#start"
// loads "ch2" and starts at "start". A label that is not found starts the script at 0; a missing
// or empty "NEXT" ends the story.
bool ScriptEngine::ChainToNext() {
  std::string next;
  if (globalStore_ == nullptr || globalStore_->Get("NEXT", next) != 0 || next.empty()) return false;
  std::string file = next, label;
  const size_t hash = next.rfind('#');
  if (hash != std::string::npos) {
    file = next.substr(0, hash);
    label = next.substr(hash + 1);
  }
  auto pool = std::make_unique<ScriptPool>(this);
  // The old pool lives until SetPool, so its read marks are written here, before the new script
  // loads.
  if (pool_) pool_->SaveReadMarks();
  const bool loaded = pool->LoadFromArchive(ArchiveId::kScripts, file.c_str(), false);
  if (loaded) {
    SetPool(std::move(pool));
    if (!label.empty()) {
      const int position = pool_->FindLabel(label);
      if (position >= 0) SetPointer(position);
    }
  } else {
    DebugPrintf("ScriptEngine::Exec() : NEXT %s : load failed.\n", next.c_str());
  }
  // Removed after a failed load too, so one request is followed at most once.
  globalStore_->Remove("NEXT");
  return loaded;
}

// ---- Operations built here ----

void ScriptEngine::cmdif_Wait(uint32_t ticks) {
  SetState(SEST_WAIT);
  SetClock(waitCounter, ticks);
}

// Sets the clock that cmdif_WaitTimer compares with. After a set to 0, a wait for 300 ends once
// the clock reaches 300, and at once if it is already at 350; time spent in commands between the
// two counts.
void ScriptEngine::cmdif_SetTimer(uint32_t ticks) { SetClock(scriptTimer, ticks); }

void ScriptEngine::cmdif_WaitTimer(int32_t ticks) {
  DebugPrintf("ScriptEngine::cmdif_WaitTimer( %d ) is called.\n", ticks);
  SetState(SEST_WAITTIMER);
  // Compared as signed: a deadline of 0 or less has passed already.
  timerDeadline_ = ticks < 0 ? 0u : static_cast<uint32_t>(ticks);
}

void ScriptEngine::cmdif_Exec(const std::string& function, const std::string& argument) {
  // The cached pictures are dropped before the scene takes the command, so they hold no memory
  // during what it starts.
  if (bgCache_) bgCache_->Clear();
  if (stCache_) stCache_->Clear();
  if (currentScene != nullptr) currentScene->Execute(function, argument);
}

void ScriptEngine::cmdif_End() {
  // The last message has no later one to follow it, so it is marked read here; a negative number
  // means none was shown.
  if (pool_ && message_.Number() >= 0) pool_->SetReadMark(message_.Number(), true);
  if (!windFlag_) return;
  cmdif_SetOverlay("", "");
  cmdif_SetScreen("", "");
  cmdif_SetHSV(0, 0, 0, 0, 0, 0);
  cmdif_SetPanel(PanelMode::kNone, -1, true);
  // The panel change is stepped here rather than in a later pass, and the state is then set back
  // to running so that none is left pending.
  StepPanelChange();
  SetState(SEST_RUN);
}
