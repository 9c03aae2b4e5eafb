// The engine's messages, choices and panel: what ".message", ".select" and
// ".panel" set up, the text drawer's hooks, and the voice-wait, typing,
// click-wait mark and panel-change steps of the state machine. The message
// on show keeps its own state (ShownMessage), the choice menu its own
// (ChoiceMenu).
#include <algorithm>

#include "platform/DebugOutput.h"
#include "runtime/base/Clocks.h"
#include "story/engine/ScriptEngine.h"
#include "story/message/MessagePanel.h"

namespace {

// Ticks of the short wait of "\w".
constexpr uint32_t kInlineWaitTicks = 10;

}  // namespace

void ScriptEngine::SetUpMessagePanel() {
  if (!messagePanel_) messagePanel_ = std::make_unique<MessagePanel>();
  messagePanel_->Setup(this, this, guiManager_);
  messagePanel_->SetLipSyncStop([this] { StopLipSync(); });
}

bool ScriptEngine::IsContextFlagSet() const { return context_ && context_->GetPanelMode() != PanelMode::kNone; }

// ---- Messages ----

void ScriptEngine::cmdif_Message(int number, const std::string& voice, const std::string& speaker,
                                 const std::string& text, bool isRead) {
  const bool numberChanged = number != message_.Number();
  const int done = message_.Show(number, voice, speaker, text, isRead);
  if (done >= 0 && pool_) pool_->SetReadMark(done, true);
  AutoSaveOnCycle();
  // Skip mode stops at the first message the player has not seen.
  if (!isRead && IsSkipMode()) playControl_.Stop();
  messagePanel_->SetMessage(speaker, text, numberChanged, true);
  messagePanel_->SetPauseMark(number, pool_ ? pool_->GetNextMessageValue(pointer_) : -1);
  message_.SetRowPosition(messagePanel_->GetTextRow());
  if (IsSkipping()) {
    messagePanel_->Step(true, false);
    AddToBacklog(0);
    SetState(SEST_RUN);
    StopVoice();
    messagePanel_->GetSpeakerDisplay("", true);
  } else {
    SetClock(typingCounter, 0);
    SetState(SEST_TYPING);
    if (!voice.empty()) cmdif_PlayVoice(voice);
  }
  requests_.TakeFinishTyping();
}

void ScriptEngine::SetSpeakerKey(const std::string& name) { speakerKey_ = name; }

void ScriptEngine::tdif_SetInlineFlag() { message_.AskNoWaitAtEnd(); }

void ScriptEngine::tdif_WaitVoice() {
  DebugPrintf("ScriptEngine::tdif_WaitVoice() is called.\n");
  savedState_ = SEST_TYPING;
  SetState(SEST_INLINE_WAITVOICE);
}

void ScriptEngine::tdif_InlineWait() {
  message_.CancelNoWaitAtEnd();
  SetState(SEST_INLINE_WAIT);
  SetClock(waitCounter, kInlineWaitTicks);
}

void ScriptEngine::tdif_InlinePause() {
  DebugPrintf("ScriptEngine::tdif_InlinePause() is called.\n");
  SetState(SEST_INLINE_PAUSE);
  message_.CountPause();
}

// State 2: the pass ends while the voice plays on; then the text goes on
// being typed, or, when its end came with the wait, the story goes on.
bool ScriptEngine::StepVoiceWait() {
  if (!IsSkipping() && sound_.IsVoicePlaying()) {
    DebugPrintf("SEST_INLINE_WAITVOICE waiting\n");
    return true;
  }
  DebugPrintf("SEST_INLINE_WAITVOICE complete\n");
  SetState(savedState_);
  savedState_ = 0;
  return false;
}

// The step: one glyph every speed / 5 ticks, or the rest at once when the
// player clicked, skips, or the menu bar wants to open. A pause or a voice
// wait stops the text either way.
void ScriptEngine::StepTyping() {
  const bool skipping = IsSkipping();
  // A stage applied while skipping is shown again properly before the text.
  if (stageRedrawPending_ && !skipping) ApplyStage(false);
  const int step = message_.TypingStep();
  auto finished = [this] {
    AddToBacklog(0);
    SetState(message_.TakeNoWaitAtEnd() ? SEST_RUN : SEST_WAITCLICK);
  };
  if (!skipping && !requests_.HurryTyping()) {
    if (step > 0 && typingCounter.load() > 0) return;
    if (messagePanel_->Step(step < 1, true)) {
      SetClock(typingCounter, static_cast<uint32_t>(std::max(step, 0)));
      EndAtVoiceWait();
      return;
    }
    savedState_ = 0;
    finished();
    return;
  }
  if (messagePanel_->Step(true, true)) {
    requests_.TakeClick();  // stopped at a pause or a voice wait
    if (EndAtVoiceWait()) requests_.TakeFinishTyping();
    return;
  }
  finished();
  requests_.TakeClick();
  requests_.TakeFinishTyping();
}

// A voice wait with nothing of the text after it ends the message: it goes
// into the backlog, its "\a" is used up, and once the voice has ended the
// story goes on without a click wait.
bool ScriptEngine::EndAtVoiceWait() {
  if (state_ != SEST_INLINE_WAITVOICE || !messagePanel_->TextEnded()) return false;
  AddToBacklog(0);
  message_.TakeNoWaitAtEnd();
  savedState_ = SEST_RUN;
  return true;
}

void ScriptEngine::AnimateWaitMark() { messagePanel_->AnimateMark(frameTick.load()); }

void ScriptEngine::FlushWaitMark() { messagePanel_->FlushMark(); }

bool ScriptEngine::IsMessagePanelVisible() { return messagePanel_->IsVisible(); }

void ScriptEngine::ClearPanelText() { messagePanel_->ClearText(); }

// ---- Panel ----

void ScriptEngine::cmdif_SetPanel(PanelMode mode, int parameter, bool immediate) {
  if (!messagePanel_->SetMode(mode, parameter)) return;
  if (context_) context_->SetPanelMode(mode);
  if (state_ == SEST_BACKLOG || state_ == SEST_BACKLOG_EXIT || state_ == SEST_RESUME) {
    messagePanel_->CompleteModeChange();
    if (state_ == SEST_RESUME) SetState(SEST_RUN);
    return;
  }
  if (IsSkipping() || immediate) {
    SetState(SEST_PANEL_FINISH);
    return;
  }
  SetState(SEST_PANEL_CHANGE);
  SetClock(scriptTimer, 0);
}

void ScriptEngine::StepPanelChange() {
  if (state_ == SEST_PANEL_CHANGE && !IsSkipping() && messagePanel_->FadeStep(scriptTimer.load())) return;
  messagePanel_->CompleteModeChange();
  SetState(SEST_RUN);
}

// ---- Choices ----

void ScriptEngine::cmdif_Select(const std::vector<std::string>& texts, const std::vector<std::string>& labels) {
  constexpr size_t kMost = ChoiceMenu::kMaxChoices;
  if (texts.size() > kMost || labels.size() > kMost) {
    DebugPrintf("ScriptEngine::cmdif_Select() : 選択肢またはラベルの要素数が正しくありません.\n");
    return;
  }
  // Nothing to choose: waiting would wait for ever.
  if (texts.empty() || labels.empty()) {
    DebugPrintf("ScriptEngine::cmdif_Select() : 選択肢がありません.\n");
    return;
  }
  choices_.SetLabels(labels);
  choices_.BuildSelectMenu(texts);
  SetState(SEST_SELECT);
  ShowMenuBar(true);
  autoSave();
}

void ScriptEngine::SetChoiceMenuShown(bool shown) { choices_.SetShown(shown); }
