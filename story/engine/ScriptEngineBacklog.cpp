// The backlog seen from the engine: what a shown message adds to it, and
// the browsing states (open, browse, close) with their moves, the drawing of
// the entry shown over the pictures and music it had, the gauge, the voice
// replay, and the gauge thumb's drag with the mouse captured.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/DebugOutput.h"
#include "platform/Window.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/MainWindow.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/stores/Parameters.h"
#include "story/engine/ScriptEngine.h"
#include "story/message/MessagePanel.h"

namespace {

// Runs the backlog as three engine states. OpenBacklog notes where to return and sets the enter
// state, StepBacklog calls the handler of the current state, and ExitBacklog hands control back to
// the noted state. A browsing pass moves the browser, redraws if asked and then considers a voice
// replay. Drawing an entry can put its recorded stage on the engine, so EnterBacklog clones the
// live context first and ExitBacklog applies that clone. Text shown only up to a pause is lent to
// the backlog while it is open and taken back on closing.
StoryColor Colour(uint32_t colorRef) { return StoryColor::FromColorRef(colorRef); }

}  // namespace

void ScriptEngine::SetUpBacklog() {
  backlog_.Clear();
  backlogReturnState_ = 0;
  backlogPartial_ = BacklogPartial::kNone;
  backlogPartialContext_.reset();
  backlogSnapshot_.reset();
  backlogBrowser_.SetUp(backlog_);
}

// A finished message passes 0; EnterBacklog passes the number of pauses reached so far.
void ScriptEngine::AddToBacklog(int pauseCount) { message_.AddToBacklog(backlog_, pauseCount, context_.get()); }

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

// Does no work itself: the panel and stage stay as they are until StepBacklog meets the enter
// state.
void ScriptEngine::OpenBacklog(int returnState) {
  backlogReturnState_ = returnState;
  SetState(SEST_BACKLOG_ENTER);
}

void ScriptEngine::EnterBacklog() {
  StopVoice();
  messagePanel_->SetVisible(true);
  messagePanel_->LockButtons(true);
  SetState(SEST_BACKLOG);
  // Reset before the empty check, so that the early ExitBacklog finds nothing to take back.
  backlogPartial_ = BacklogPartial::kNone;
  if (backlog_.Count() < 1) {
    // Nothing to browse: closed again in this pass.
    SetState(SEST_BACKLOG_EXIT);
    ExitBacklog();
    return;
  }
  if (message_.Pauses() > 0) {
    // Opened at a pause: the text typed so far is the newest entry for now.
    const BacklogEntry* last = backlog_.Last();
    // Decides how closing undoes the addition. If the last entry is a novel page with this
    // message's number, the partial text becomes one more row of it, and the page's context is
    // kept to be put back. Otherwise it becomes an entry of its own.
    if (last && last->GetNumber() == message_.Number() && last->IsNovelMode()) {
      backlogPartial_ = BacklogPartial::kRow;
      backlogPartialContext_ = last->GetContext() ? last->GetContext()->Whole() : nullptr;
    } else {
      backlogPartial_ = BacklogPartial::kEntry;
    }
    AddToBacklog(message_.Pauses());
  }
  // Counted after the partial text went in: five entries plus a new partial one open at index 5.
  backlogBrowser_.Open(backlog_.Count() - 1);
  motion_.RequestEnd();
  backlogBrowser_.ShowGauge(true);
  // Must come before the BrowseBacklog call below, which may already apply an older entry's stage.
  backlogSnapshot_ = context_ ? context_->Clone() : nullptr;
  messagePanel_->SetVisible(true);
  if (currentScene) currentScene->OnBacklogEnter();
  BrowseBacklog();
}

bool ScriptEngine::MoveInBacklog() {
  const BacklogBrowser::MoveResult moved = backlogBrowser_.Move(backlog_);
  if (moved.stopVoice) StopVoice();
  return moved.open;
}

void ScriptEngine::BrowseBacklog() {
  if (!MoveInBacklog()) {
    SetState(SEST_BACKLOG_EXIT);
    ExitBacklog();
    return;
  }
  if (backlogBrowser_.RedrawAsked()) DrawBacklogEntry();
  ReplayBacklogVoice();
}

// DrawBacklogEntry calls this with browsing true; ExitBacklog passes false to put the newest entry
// back in the closed colour.
void ScriptEngine::PrintBacklogEntry(const BacklogEntry& e, bool browsing) {
  if (!e.IsNovelMode()) {
    const StoryColor c = Colour(browsing ? kBacklogShownColour : kBacklogClosedColour);
    messagePanel_->SetColors(c, c);
    if (messagePanel_->SetMessage(std::string(e.GetSpeaker()), std::string(e.GetText()), true, true))
      messagePanel_->Step(true, false);
    return;
  }
  if (browsing) DebugPrintf("ROW=");
  if (!browsing) messagePanel_->SetColors(Colour(kBacklogClosedColour), Colour(kBacklogClosedColour));
  for (int i = 0; i < e.GetRowCount(); ++i) {
    if (browsing) {
      // With three rows and the browser on row 1, row 1 gets the shown colour and rows 0 and 2 the
      // row colour.
      const StoryColor c = Colour(i == backlogBrowser_.Row() ? kBacklogShownColour : kBacklogRowColour);
      messagePanel_->SetColors(c, c);
      DebugPrintf("%d ", e.GetRowPosition(i));
    }
    // The pen is set for each row, since a row goes back to its recorded position and not simply
    // below the one before.
    messagePanel_->SetPenRow(e.GetRowPosition(i));
    if (messagePanel_->SetMessage(e.GetRowSpeaker(i), e.GetRowText(i), false, !browsing))
      messagePanel_->Step(true, false);
  }
  if (browsing) DebugPrintf("\n");
}

void ScriptEngine::DrawBacklogEntry() {
  BacklogBrowser& b = backlogBrowser_;
  DebugPrintf("backlog pointer=%d, rowpos=%d\n", b.Pointer(), b.Row());
  // Each redraw starts the delay again, so ReplayBacklogVoice stays quiet while the player keeps
  // moving through the entries.
  SetClock(waitCounter, kBacklogReplayDelay);
  ClearPanelText();
  BacklogEntry* e = backlog_.Entry(b.Pointer());
  const bool otherVoice = b.BeginDraw(e);
  if (!e) return;
  // The entry's pictures, panel and music, each only where it differs, so
  // that browsing within one scene loads nothing.
  if (const BacklogEntryContext* context = e->GetContext()) {
    const ScriptEngineContext* recorded = &context->Stage();
    if (!recorded->PanelEquals(context_.get())) recorded->ApplyPanel(this);
    if (!recorded->StageEquals(context_.get())) recorded->ApplyGraphics(this);
    if (!recorded->SoundEquals(context_.get())) recorded->ApplySound(this);
  }
  if (otherVoice) StopVoice();
  b.DrawGauge(backlog_);
  PrintBacklogEntry(*e, true);
}

// Called on each browsing pass, and starts at most one voice per call. NextReplay gives no value
// when there is nothing to start now, a negative value for the voice of the whole entry, or a row
// index for that row's speaker and voice.
void ScriptEngine::ReplayBacklogVoice() {
  BacklogBrowser& b = backlogBrowser_;
  if (!(parameters && parameters->GetBacklogVoicePlayback()) || b.ReplayDone() || waitCounter.load() > 0) return;
  const BacklogEntry* e = backlog_.Entry(b.Pointer());
  if (!e) return;
  const std::optional<int> row = b.NextReplay(*e, sound_.IsVoicePlaying());
  if (!row) return;
  if (*row < 0) {
    PlayVoice(std::string(e->GetVoice()));
    return;
  }
  messagePanel_->GetSpeakerDisplay(e->GetRowSpeaker(*row), true);
  PlayVoice(e->GetRowVoice(*row));
}

void ScriptEngine::ExitBacklog() {
  // Null when the backlog was empty on opening; no entry was drawn then, so the stage needs no
  // restoring.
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
    // Drawn before the partial text is removed below, so at a pause the newest entry is still the
    // text the player was reading.
    PrintBacklogEntry(*newest, false);
  }
  if (backlogReturnState_ == SEST_SELECT) SetChoiceMenuShown(true);
  SetState(backlogReturnState_);
  if (message_.Pauses() > 0) {
    // Take back what opening added, and let the text go on after its pause.
    if (backlogPartial_ == BacklogPartial::kEntry) {
      backlog_.RemoveLast();
    } else if (backlogPartial_ == BacklogPartial::kRow) {
      if (BacklogEntry* page = backlog_.Last()) {
        page->RemoveLastRow();
        // The added row came with the current context, so the page gets back the one it had before
        // opening.
        page->SetContext(backlogPartialContext_.get());
      }
    }
    messagePanel_->SetText(message_.Text());
    // The whole text is set again, so the pauses already passed must be skipped: opened at the
    // second pause, typing goes on after the second and not from the start.
    messagePanel_->SkipPauses(message_.Pauses());
  }
  backlogPartial_ = BacklogPartial::kNone;
  backlogPartialContext_.reset();
  backlogReturnState_ = 0;
  backlogBrowser_.Close();
  backlogBrowser_.ShowGauge(false);
  if (currentScene) currentScene->OnBacklogExit();
}

void ScriptEngine::ReplayShownEntry(bool byClick, int y) {
  BacklogBrowser& b = backlogBrowser_;
  BacklogEntry* e = backlog_.Entry(b.Pointer());
  if (!e) return;
  const bool novel = e->IsNovelMode();
  StopVoice();
  if (novel) {
    DebugPrintf("NOVEL MODE\n");
    // A click picks the row under the pointer; the Return key replays the row already current.
    if (byClick) b.PickRowAt(*e, y);
    b.MarkReplayed(true);
    const std::string speaker = e->GetRowSpeaker(b.Row());
    DebugPrintf("speaker:%s\n", speaker.c_str());
    messagePanel_->GetSpeakerDisplay(speaker, true);
  } else {
    b.MarkReplayed(false);
  }
  PlayVoice(e->GetRowVoice(b.Row()));
}

void ScriptEngine::OnMouseMove(int x, int y) {
  // During a drag the menu bar gets no moves. If browsing has ended with the mouse still captured,
  // the next move lets it go.
  if (backlogBrowser_.IsCaptured()) {
    if (state_ == SEST_BACKLOG)
      backlogBrowser_.AskJump(backlog_.IndexFromY(y));
    else
      releaseCapture();
    return;
  }
  gameMenu_.OnMouse(x, y, false);
}

void ScriptEngine::releaseCapture() {
  DebugPrintf("ScriptEngine::releaseCapture() is called.\n");
  backlogBrowser_.ReleaseCapture();
}
