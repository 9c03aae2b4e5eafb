// The engine's messages, choices and panel: what ".message", ".select" and
// ".panel" set up, the text drawer's hooks, and the typing, click-wait mark
// and panel-change steps of the state machine.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/DebugOutput.h"
#include "platform/FrameSize.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/gui/GUIManager.h"
#include "runtime/gui/GUIRectShape.h"
#include "runtime/image/CImage.h"
#include "runtime/stores/Parameters.h"
#include "runtime/text/CTextDrawer.h"
#include "story/engine/ScriptEngine.h"
#include "story/message/MessagePanel.h"

namespace {

constexpr int kSystemArchive = ArchiveNumber(ArchiveId::kSystem);
constexpr const char* kChoiceNormalPicture = "SelectBlur.png";
constexpr const char* kChoiceOverPicture = "SelectFocus.png";
constexpr const char* kChoicePressedPicture = "SelectActive.png";
constexpr const char* kChoiceFont = "ＭＳ ゴシック";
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
  const bool numberChanged = number != messageNumber_;
  if (numberChanged && messageNumber_ >= 0 && pool_) pool_->SetReadMark(messageNumber_, true);
  messageText_ = text;
  messageNumber_ = number;
  messageSpeaker_ = speaker;
  messageVoice_ = voice;
  const int cycle = parameters ? parameters->GetAutoSaveCycle() : 0;
  if (cycle > 0 && commandCounter_ >= cycle) {
    autoSave();
    commandCounter_ = 0;
  }
  messageRead_ = isRead;
  // Skip mode stops at the first message the player has not seen.
  if (!isRead && IsSkipMode()) playControl_.Stop();
  messagePanel_->SetMessage(speaker, text, numberChanged, true);
  messagePanel_->SetPauseMark(number, pool_ ? pool_->GetNextMessageValue(pointer_) : -1);
  messageRowPosition_ = messagePanel_->GetTextRow();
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
  voiceWaitLast_ = false;
}

void ScriptEngine::SetSpeakerKey(const std::string& name) { speakerKey_ = name; }

void ScriptEngine::tdif_SetInlineFlag() { noWaitAtEnd_ = true; }

void ScriptEngine::tdif_WaitVoice() {
  DebugPrintf("ScriptEngine::tdif_WaitVoice() is called.\n");
  savedState_ = SEST_TYPING;
  SetState(SEST_INLINE_WAITVOICE);
  voiceWaitLast_ = true;
}

void ScriptEngine::tdif_InlineWait() {
  noWaitAtEnd_ = false;
  SetState(SEST_INLINE_WAIT);
  SetClock(waitCounter, kInlineWaitTicks);
}

void ScriptEngine::tdif_InlinePause() {
  DebugPrintf("ScriptEngine::tdif_InlinePause() is called.\n");
  SetState(SEST_INLINE_PAUSE);
  ++inlinePauseCount_;
}

// The step: one glyph every speed / 5 ticks, or the rest at once when the
// player clicked, skips, or the menu bar wants to open.
void ScriptEngine::StepTyping() {
  const bool skipping = IsSkipping();
  // A stage applied while skipping is shown again properly before the text.
  if (stageRedrawPending_ && !skipping) ApplyStage(false);
  const int speed = parameters ? (messageRead_ ? parameters->GetMessageSpeedRead() : parameters->GetMessageSpeedTBR()) : 0;
  const int step = speed / 5;
  auto finished = [this] {
    AddToBacklog(0);
    if (noWaitAtEnd_) {
      noWaitAtEnd_ = false;
      SetState(SEST_RUN);
    } else {
      SetState(SEST_WAITCLICK);
    }
  };
  if (!skipping && !requests_.HurryTyping()) {
    if (step > 0 && typingCounter.load() > 0) return;
    const bool afterVoiceWait = std::exchange(voiceWaitLast_, false);
    if (messagePanel_->Step(step < 1, true)) {
      SetClock(typingCounter, static_cast<uint32_t>(std::max(step, 0)));
      return;
    }
    savedState_ = 0;
    // A voice wait at the very end goes on without a click wait, whether the
    // step that ended the text met it or the one before.
    if (state_ == SEST_INLINE_WAITVOICE) return;
    if (afterVoiceWait) noWaitAtEnd_ = true;
    finished();
    return;
  }
  if (messagePanel_->Step(true, true)) {
    requests_.TakeClick();  // stopped at a pause, a voice wait or a short wait
    return;
  }
  finished();
  requests_.TakeClick();
  requests_.TakeFinishTyping();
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
  if (texts.size() > static_cast<size_t>(kMaxChoices) || labels.size() > static_cast<size_t>(kMaxChoices)) {
    DebugPrintf("ScriptEngine::cmdif_Select() : 選択肢またはラベルの要素数が正しくありません.\n");
    return;
  }
  // Nothing to choose: waiting would wait for ever.
  if (texts.empty() || labels.empty()) {
    DebugPrintf("ScriptEngine::cmdif_Select() : 選択肢がありません.\n");
    return;
  }
  choiceLabels_ = labels;
  BuildSelectMenu(texts);
  SetState(SEST_SELECT);
  ShowMenuBar(true);
  autoSave();
}

void ScriptEngine::BuildSelectMenu(std::vector<std::string> texts) {
  if (choiceMenuShown_) DestroySelectMenu();
  // A choice left from before is never taken by this menu.
  choiceIndex_ = -1;
  const int n = std::min(static_cast<int>(texts.size()), kMaxChoices);
  if (n < 1) return;
  choiceLayer_ = std::make_unique<Layer>();
  for (int i = 0; i < n; ++i) {
    choiceNormal_[i] = std::make_unique<CImage>();
    choiceOver_[i] = std::make_unique<CImage>();
    choicePressed_[i] = std::make_unique<CImage>();
    for (CImage* p : {choiceNormal_[i].get(), choiceOver_[i].get(), choicePressed_[i].get()}) p->Create(1, 1, 32);
  }
  choiceNormal_[0]->Load(kSystemArchive, kChoiceNormalPicture, true);
  choiceOver_[0]->Load(kSystemArchive, kChoiceOverPicture, true);
  choicePressed_[0]->Load(kSystemArchive, kChoicePressedPicture, true);
  const int w = choiceNormal_[0]->IsValid() ? choiceNormal_[0]->Width() : 0;
  const int h = choiceNormal_[0]->IsValid() ? choiceNormal_[0]->Height() : 0;
  for (int i = 1; i < n; ++i) {
    choiceNormal_[i]->Copy(choiceNormal_[0].get());
    choiceOver_[i]->Copy(choiceOver_[0].get());
    choicePressed_[i]->Copy(choicePressed_[0].get());
  }
  for (int i = n - 1; i >= 0; --i) {
    CImage work;
    if (w > 0 && work.Create(w, kChoiceGlyphSize, 32)) {
      work.Clear();
      CTextDrawer drawer;
      drawer.SetFontName(kChoiceFont, kChoiceFont);
      drawer.SetFontSize(kChoiceGlyphSize, 0);
      const RECT area{0, 0, w, kChoiceGlyphSize};
      drawer.SetDestination(&work, &area);
      drawer.SetColor(kChoiceTextColour);
      drawer.SetText(texts[i]);
      int width = 0;
      drawer.Print(true, true, &width, false);
      const POINT at{((w - width) / 2) & ~1, (h - kChoiceGlyphSize) / 2};
      for (CImage* p : {choiceNormal_[i].get(), choiceOver_[i].get(), choicePressed_[i].get()}) p->AlphaBlt(&work, nullptr, &at);
    }
    auto button = std::make_unique<GUIComponent>(layerList, choiceLayer_.get());
    button->SetEnabled(true);
    const GUIRectShape hit(0, h * i, w, h * (i + 1));
    button->SetShape(&hit);
    button->SetImages(choiceNormal_[i].get(), choiceOver_[i].get(), choicePressed_[i].get());
    char id[24];
    std::snprintf(id, sizeof id, "SELECT%d", i);
    button->SetID(id);
    if (guiManager_) guiManager_->Add(button.get());
    choiceButtons_[i] = std::move(button);
  }
  choiceImage_ = std::make_unique<CImage>();
  choiceImage_->Create(w, h * n, 32);
  choiceImage_->Clear();
  Layer& layer = *choiceLayer_;
  layer.image = choiceImage_.get();
  layer.visible = layer.shown = layer.blend = true;
  layer.priority = kChoicePriority;
  const POINT at{(kFrameWidth - w) / 2, (kChoiceAreaHeight - h * n) / 2};
  layer.SetPosition(&at);
  layer.SetSourceRect(nullptr);
  if (layerList) {
    layerList->Add(&layer);
    layerList->Invalidate(&layer, nullptr);
    layerList->SetChanged(true);
  }
  if (guiManager_) {
    guiManager_->UpdateAtCursor(false);
    guiManager_->Draw();
  }
  choiceMenuShown_ = true;
}

void ScriptEngine::DestroySelectMenu() {
  if (!choiceMenuShown_) return;
  for (auto& button : choiceButtons_) {
    if (button && guiManager_) guiManager_->Remove(button.get());
    button.reset();
  }
  if (choiceLayer_ && layerList) layerList->Remove(choiceLayer_.get());
  choiceLayer_.reset();
  for (auto* pictures : {&choiceNormal_, &choiceOver_, &choicePressed_})
    for (auto& p : *pictures) p.reset();
  choiceImage_.reset();
  choiceMenuShown_ = false;
}

void ScriptEngine::SetChoiceMenuShown(bool shown) {
  if (!choiceMenuShown_ || !choiceLayer_) return;
  // The GUI manager hit-tests without looking at the layer: a hidden choice
  // could still be pressed unless its button is off too.
  for (auto& button : choiceButtons_)
    if (button) button->SetEnabled(shown);
  if (choiceLayer_->shown == shown) return;
  choiceLayer_->shown = shown;
  if (layerList && layerList->Find(choiceLayer_.get()) != layerList->Count()) {
    layerList->Invalidate(choiceLayer_.get(), nullptr);
    layerList->SetChanged(true);
  }
}

GUIComponent* ScriptEngine::GetChoiceButton(int i) const {
  return i >= 0 && i < kMaxChoices ? choiceButtons_[i].get() : nullptr;
}
