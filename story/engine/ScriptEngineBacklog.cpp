// The backlog seen from the engine: what a shown message adds to it, and
// the browsing states (open, browse, close) with their moves, the drawing of
// the entry shown over the pictures and music it had, the gauge, the voice
// replay, and the gauge thumb's drag with the mouse captured.
#include <algorithm>
#include <cstdio>

#include "platform/DebugOutput.h"
#include "platform/Window.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/MainWindow.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/stores/Parameters.h"
#include "runtime/text/CTextDrawer.h"
#include "story/engine/ScriptEngine.h"
#include "story/message/MessagePanel.h"

namespace {

constexpr int kSystemArchive = 4;
constexpr const char* kGaugePicture = "backlogGauge.png";
constexpr const char* kBallPicture = "ball.png";
// The plain bar shown when the gauge picture is missing.
constexpr int32_t kPlainGaugeWidth = 18;
constexpr int32_t kPlainGaugeHeight = 144;
constexpr COLORREF kPlainGaugeColour = 0x0000FF;

StoryColor Colour(uint32_t colorRef) { return StoryColor::FromColorRef(colorRef); }

}  // namespace

void ScriptEngine::SetUpBacklog() {
  mouseCaptured_ = false;
  backlog_.Clear();
  backlogRequest_ = false;
  backlogRowDelta_ = backlogPageDelta_ = 0;
  backlogJump_ = backlogPointer_ = -1;
  backlogReturnState_ = 0;
  backlogRedraw_ = false;
  replayRow_ = 0;
  replayEntryNumber_ = -1;
  inBacklog_ = false;
  backlogPartial_ = BacklogPartial::kNone;
  backlogPartialContext_.reset();
  backlogSnapshot_.reset();

  if (!backlogGaugeImage_.Load(kSystemArchive, kGaugePicture, true)) {
    backlogGaugeImage_.Create(kPlainGaugeWidth, kPlainGaugeHeight, 32);
    backlogGaugeImage_.ClearToColor(kPlainGaugeColour);
  }
  backlogGaugeCanvas_.Release();
  if (backlogGaugeImage_.IsValid()) backlogGaugeCanvas_.Create(backlogGaugeImage_.Width(), backlogGaugeImage_.Height(), 32);
  backlogBallImage_.Release();
  backlogBallImage_.Load(kSystemArchive, kBallPicture, true);

  Layer& layer = backlogGaugeLayer_;
  if (layerList) layerList->Remove(&layer);
  layer.image = &backlogGaugeCanvas_;
  layer.SetPosition(nullptr);
  layer.SetSourceRect(nullptr);
  layer.blend = true;
  layer.priority = Backlog::kGaugePriority;
  const POINT at{Backlog::kGaugeX, Backlog::kGaugeY};
  layer.SetPosition(&at);
  layer.shown = false;
  if (layerList) layerList->Add(&layer);
  backlog_.SetGauge(&backlogGaugeImage_, &backlogBallImage_, &layer);
}

// The message on show, whole, or up to and with its pauseCount-th pause.
void ScriptEngine::AddToBacklog(int pauseCount) {
  std::string text = messageText_;
  // The drawer's own walk over the text, so that a pause counts here exactly
  // when the drawer stopped at it (a "\p" inside a double-byte character is none).
  if (pauseCount > 0) text.resize(CTextDrawer::OffsetAfterPauses(messageText_, 0, pauseCount));
  backlog_.Add(messageVoice_, messageSpeaker_, text, messageNumber_, messageRowPosition_, context_.get());
}

void ScriptEngine::StepBacklog() {
  switch (state_) {
    case SEST_BACKLOG_ENTER:
      EnterBacklog();
      break;
    case SEST_BACKLOG:
      BrowseBacklog();
      break;
    case SEST_BACKLOG_EXIT:
      ExitBacklog();
      break;
    default:
      break;
  }
}

void ScriptEngine::SetGaugeShown(bool shown) {
  Layer& layer = backlogGaugeLayer_;
  if (!layerList || layerList->Find(&layer) == layerList->Count() || layer.shown == shown) return;
  if (!shown) layerList->Invalidate(&layer, nullptr);
  layer.shown = shown;
  if (shown) layerList->Invalidate(&layer, nullptr);
  layerList->SetChanged(true);
}

void ScriptEngine::EnterBacklog() {
  inBacklog_ = true;
  StopVoice();
  messagePanel_->SetVisible(true);
  messagePanel_->LockButtons(true);
  SetState(SEST_BACKLOG);
  backlogPartial_ = BacklogPartial::kNone;
  backlogSavedRowPosition_ = messageRowPosition_;
  if (backlog_.Count() < 1) {
    // Nothing to browse: closed again in this pass.
    SetState(SEST_BACKLOG_EXIT);
    ExitBacklog();
    return;
  }
  if (inlinePauseCount_ > 0) {
    // Opened at a pause: the text typed so far is the newest entry for now.
    const BacklogEntry* last = backlog_.Last();
    if (last && last->GetNumber() == messageNumber_ && last->IsNovelMode()) {
      backlogPartial_ = BacklogPartial::kRow;
      backlogPartialContext_ = last->GetContext() ? last->GetContext()->Clone() : nullptr;
    } else {
      backlogPartial_ = BacklogPartial::kEntry;
    }
    AddToBacklog(inlinePauseCount_);
  }
  backlogPointer_ = backlog_.Count() - 1;
  backlogRedraw_ = true;
  motion_.RequestEnd();
  messageRowPosition_ = -1;
  replayRow_ = 0;
  replayEntryNumber_ = -1;
  SetGaugeShown(true);
  backlogSnapshot_ = context_ ? context_->Clone() : nullptr;
  messagePanel_->SetVisible(true);
  if (currentScene) currentScene->OnBacklogEnter();
  BrowseBacklog();
}

bool ScriptEngine::MoveInBacklog() {
  const int lastIndex = backlog_.Count() - 1;
  auto leaveAtEnd = [this] {
    DebugPrintf("over limit, exit backlog\n");
    return false;
  };
  auto stopAtTop = [this] {
    DebugPrintf("backlog top\n");
    backlogPointer_ = backlogRowDelta_ = messageRowPosition_ = 0;
  };
  for (;;) {
    const BacklogEntry* e = backlog_.Entry(backlogPointer_);
    if (!e) return false;
    bool entryChanged = false;
    if (e->IsNovelMode()) {
      const int rows = e->GetRowCount();
      if (messageRowPosition_ < 0) messageRowPosition_ = rows - 1;
      if (backlogRowDelta_ > 0) {
        if (backlogPointer_ == lastIndex && messageRowPosition_ == rows - 1) return leaveAtEnd();
        backlogRedraw_ = true;
        messageRowPosition_ += backlogRowDelta_;
        if (messageRowPosition_ < rows) {
          backlogRowDelta_ = 0;
        } else {
          backlogRowDelta_ = messageRowPosition_ - rows;
          ++backlogPointer_;
          messageRowPosition_ = 0;
          replayEntryNumber_ = -1;
          if (backlogPointer_ > lastIndex) return leaveAtEnd();
          replayDone_ = false;
          replayRow_ = -1;
          StopVoice();
          entryChanged = true;
        }
      } else if (backlogRowDelta_ < 0) {
        if (backlogPointer_ < 1 && messageRowPosition_ < 1) {
          stopAtTop();
        } else {
          backlogRedraw_ = true;
          messageRowPosition_ += backlogRowDelta_;
          if (messageRowPosition_ >= 0) {
            backlogRowDelta_ = 0;
          } else {
            backlogRowDelta_ = messageRowPosition_ + 1;
            --backlogPointer_;
            replayEntryNumber_ = -1;
            // Entry 0 is a place to land on (on its last row), not the top.
            if (backlogPointer_ < 0) {
              stopAtTop();
            } else {
              replayDone_ = false;
              replayRow_ = -1;
              StopVoice();
              messageRowPosition_ = -1;
              entryChanged = true;
            }
          }
        }
      }
    } else if (backlogRowDelta_ != 0) {
      const int before = backlogPointer_;
      backlogPointer_ += backlogRowDelta_;
      messageRowPosition_ = backlogRowDelta_ > 0 ? 0 : -1;
      backlogRowDelta_ = 0;
      replayEntryNumber_ = -1;
      if (backlogPointer_ < 0) backlogPointer_ = 0;
      if (backlogPointer_ > lastIndex) return false;
      if (backlogPointer_ != before) backlogRedraw_ = true;
    }
    if (entryChanged) continue;

    bool reset = false;
    if (backlogJump_ >= 0) {
      backlogPointer_ = std::min(backlogJump_, lastIndex);
      backlogJump_ = -1;
      reset = true;
    } else if (backlogPageDelta_ > 0) {
      if (backlogPointer_ != lastIndex) {
        backlogPointer_ = static_cast<int>(std::min<int64_t>(int64_t{backlogPointer_} + backlogPageDelta_, lastIndex));
        reset = true;
      }
    } else if (backlogPageDelta_ < 0) {
      if (backlogPointer_ > 0 || messageRowPosition_ > 0) {
        backlogPointer_ = static_cast<int>(std::max<int64_t>(int64_t{backlogPointer_} + backlogPageDelta_, 0));
        reset = true;
      }
    }
    // A page that cannot move is dropped, not kept for later.
    backlogPageDelta_ = 0;
    if (!reset) return true;
    backlogRedraw_ = true;
    messageRowPosition_ = 0;
    replayEntryNumber_ = -1;
    replayDone_ = false;
    replayRow_ = -1;
    StopVoice();
  }
}

void ScriptEngine::BrowseBacklog() {
  if (!MoveInBacklog()) {
    SetState(SEST_BACKLOG_EXIT);
    ExitBacklog();
    return;
  }
  if (backlogRedraw_) DrawBacklogEntry();
  ReplayBacklogVoice();
}

void ScriptEngine::PrintBacklogEntry(const BacklogEntry& e, bool browsing) {
  if (!e.IsNovelMode()) {
    const StoryColor c = Colour(browsing ? kBacklogShownColour : kBacklogClosedColour);
    messagePanel_->SetColors(c, c);
    if (messagePanel_->SetMessage(e.GetSpeaker(), e.GetText(), true, true))
      messagePanel_->Step(true, false);
    return;
  }
  if (browsing) DebugPrintf("ROW=");
  if (!browsing) messagePanel_->SetColors(Colour(kBacklogClosedColour), Colour(kBacklogClosedColour));
  for (int i = 0; i < e.GetRowCount(); ++i) {
    if (browsing) {
      const StoryColor c = Colour(i == messageRowPosition_ ? kBacklogShownColour : kBacklogRowColour);
      messagePanel_->SetColors(c, c);
      DebugPrintf("%d ", e.GetRowPosition(i));
    }
    messagePanel_->SetPenRow(e.GetRowPosition(i));
    if (messagePanel_->SetMessage(e.GetRowSpeaker(i), e.GetRowText(i), false, !browsing))
      messagePanel_->Step(true, false);
  }
  if (browsing) DebugPrintf("\n");
}

void ScriptEngine::DrawBacklogEntry() {
  DebugPrintf("backlog pointer=%d, rowpos=%d\n", backlogPointer_, messageRowPosition_);
  SetClock(waitCounter, kBacklogReplayDelay);
  replayDone_ = false;
  backlogRedraw_ = false;
  ClearPanelText();
  BacklogEntry* e = backlog_.Entry(backlogPointer_);
  if (!e) return;
  if (messageRowPosition_ < 0) messageRowPosition_ = std::max(e->GetRowCount() - 1, 0);
  if (replayEntryNumber_ < 0) {
    replayEntryNumber_ = e->GetNumber();
    replayRow_ = 0;
  }
  // The entry's pictures, panel and music, each only where it differs, so
  // that browsing within one scene loads nothing.
  if (const ScriptEngineContext* recorded = e->GetContext()) {
    if (!recorded->PanelEquals(context_.get())) recorded->ApplyPanel(this);
    if (!recorded->StageEquals(context_.get())) recorded->ApplyGraphics(this);
    if (!recorded->SoundEquals(context_.get())) recorded->ApplySound(this);
  }
  if (!(e->IsNovelMode() && e->GetNumber() == replayEntryNumber_)) StopVoice();
  backlog_.DrawGauge(&backlogGaugeLayer_, backlogPointer_);
  PrintBacklogEntry(*e, true);
}

void ScriptEngine::ReplayBacklogVoice() {
  if (!(parameters && parameters->GetBacklogVoicePlayback()) || replayDone_ || waitCounter.load() > 0) return;
  const BacklogEntry* e = backlog_.Entry(backlogPointer_);
  if (!e) return;
  if (!e->IsNovelMode()) {
    PlayVoice(e->GetVoice());
    replayDone_ = true;
    return;
  }
  // A page speaks row by row, each row after the voice before has ended.
  if (replayRow_ < 0 || voiceSlot_ >= 0 || e->GetNumber() != replayEntryNumber_) return;
  if (replayRow_ >= e->GetRowCount()) {
    DebugPrintf("END AUTOPLAY\n");
    replayDone_ = true;
    replayRow_ = -1;
    return;
  }
  DebugPrintf("AUTOPLAY %d\n", replayRow_);
  messagePanel_->GetSpeakerDisplay(e->GetRowSpeaker(replayRow_), true);
  PlayVoice(e->GetRowVoice(replayRow_));
  ++replayRow_;
}

void ScriptEngine::ExitBacklog() {
  inBacklog_ = false;
  if (backlogSnapshot_) {
    backlogSnapshot_->ApplyGraphics(this);
    backlogSnapshot_->ApplyPanel(this);
    backlogSnapshot_->ApplySound(this);
  }
  messagePanel_->LockButtons(false);
  StopVoice();
  backlogSnapshot_.reset();
  // An empty backlog has no newest entry to draw again.
  if (const BacklogEntry* newest = backlog_.Entry(-1)) {
    PrintBacklogEntry(*newest, false);
  }
  if (backlogReturnState_ == SEST_SELECT) SetChoiceMenuShown(true);
  SetState(backlogReturnState_);
  if (inlinePauseCount_ > 0) {
    // Take back what opening added, and let the text go on after its pause.
    if (backlogPartial_ == BacklogPartial::kEntry) {
      backlog_.RemoveLast();
    } else if (backlogPartial_ == BacklogPartial::kRow) {
      if (BacklogEntry* page = backlog_.Last()) {
        page->RemoveLastRow();
        page->SetContext(backlogPartialContext_.get());
      }
    }
    messagePanel_->SetText(messageText_);
    messagePanel_->SkipPauses(inlinePauseCount_);
  }
  backlogPartial_ = BacklogPartial::kNone;
  backlogPartialContext_.reset();
  messageRowPosition_ = backlogSavedRowPosition_;
  backlogReturnState_ = 0;
  backlogRowDelta_ = 0;
  SetGaugeShown(false);
  if (currentScene) currentScene->OnBacklogExit();
}

void ScriptEngine::ReplayShownEntry(bool byClick, int y) {
  BacklogEntry* e = backlog_.Entry(backlogPointer_);
  if (!e) return;
  const bool novel = e->IsNovelMode();
  StopVoice();
  if (novel) {
    DebugPrintf("NOVEL MODE\n");
    if (byClick) {
      const int n = e->GetRowCount();
      int row = n - 1;
      for (int i = 1; i < n; ++i) {
        if (y < e->GetRowPosition(i)) {
          row = i - 1;
          break;
        }
      }
      DebugPrintf("hit %d\n", row);
      messageRowPosition_ = row;
      backlogRedraw_ = true;
    }
    replayDone_ = true;
    replayRow_ = -1;
    const std::string speaker = e->GetRowSpeaker(messageRowPosition_);
    DebugPrintf("speaker:%s\n", speaker.c_str());
    messagePanel_->GetSpeakerDisplay(speaker, true);
  } else {
    replayDone_ = true;
  }
  PlayVoice(e->GetRowVoice(messageRowPosition_));
}

void ScriptEngine::OnMouseMove(int x, int y) {
  if (mouseCaptured_) {
    if (state_ == SEST_BACKLOG)
      backlogJump_ = backlog_.IndexFromY(y);
    else
      releaseCapture();
    return;
  }
  gameMenu_.OnMouse(x, y, false);
}

void ScriptEngine::releaseCapture() {
  DebugPrintf("ScriptEngine::releaseCapture() is called.\n");
  if (!mouseCaptured_) return;
  if (mainWindow) mainWindow->SetCapture(false);
  mouseCaptured_ = false;
}
