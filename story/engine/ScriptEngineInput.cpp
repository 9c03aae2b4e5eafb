// The engine's input: mouse, wheel and keys by state, the buttons of the
// small panel and the choices, the play modes, the requests of the popup
// menu and the menu bar, and the per-pass housekeeping. Input only writes
// requests (InputRequests), moves asked of the backlog browser and modes; the
// state machine acts on them in its next pass.
#include <cstdint>

#include "platform/DebugOutput.h"
#include "platform/Window.h"
#include "runtime/display/Layer.h"
#include "runtime/display/MainWindow.h"
#include "runtime/display/ScreenSaverController.h"
#include "runtime/gui/GUIManager.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/stores/Parameters.h"
#include "story/engine/ScriptEngine.h"

#include "story/stage/Stage.h"
#include "story/message/MessagePanel.h"

namespace {

// Turns player input into engine actions according to the current state. Presses and keys pass
// through a fixed order: a hidden panel comes back first, then the menu bar or the GUI manager may
// take the input, then a running play mode is stopped, and only what remains reaches the switch on
// the state. Panel buttons and the menu bar meet in OnGameMenuClicked, which does nothing while
// the backlog is browsed. UpdateFrame stands apart and handles lip sync, stage animation and
// effects.
constexpr int kNotchDelta = 120;

}  // namespace

void ScriptEngine::OnMouseWheel(int x, int y, int delta) {
  // Negative steps lead to older entries. A delta of 120 gives -1 and -240 gives 2; the division
  // drops fractions, so a delta of 60 gives 0.
  const int steps = -(delta / kNotchDelta);
  BacklogBrowser& b = backlogBrowser_;
  if (state_ == SEST_BACKLOG || requests_.BacklogAsked()) {
    b.AskRows(steps);
    return;
  }
  if (steps < 0) {
    // Away from the player: open the backlog on the newest entry.
    if (b.RowsAsked() == 0)
      requests_.AskBacklog();
    else
      b.AskRows(steps);
  } else if (steps > 0) {
    // Toward the player works as the Return key, including what OnKeyDown does first, such as
    // showing a hidden panel or stopping a play mode. At a choice the wheel must not act as
    // Return.
    if (state_ != SEST_SELECT) OnKeyDown(VK_RETURN, 0);
    b.AskRows(0);
  } else {
    b.AskRows(0);
  }
}

// Button 0 is a release and any other value a press. A release can end at the menu bar or let go
// of the gauge thumb, but does not reach the switch on the state.
void ScriptEngine::OnMouseAction(int x, int y, int button) {
  if (button != 0 && messagePanel_->SetVisible(true)) return;  // the press only brings the panel back
  // The open bar keeps what hits its buttons; only a release can click one.
  if (gameMenu_.OnMouse(x, y, button != 0, button == 0)) return;
  if (button == 0) {
    if (backlogBrowser_.IsCaptured()) releaseCapture();
    return;
  }
  // The press that stops auto or skip is used up here, so it does not also advance the text.
  if (playControl_.IsRunning()) {
    DebugPrintf("解除\n");
    playControl_.Stop();
    return;
  }
  switch (state_) {
    case SEST_WAITCLICK:
    case SEST_INLINE_PAUSE:
      SetClicked();
      return;
    case SEST_PANEL_CHANGE:
      // StepPanelChange waits for the fade only in SEST_PANEL_CHANGE, so this state completes the
      // change at its next step.
      SetState(SEST_PANEL_FINISH);
      return;
    case SEST_BACKLOG:
      // Areas 3 and 1 page to newer and older entries, 2 starts dragging the thumb, and anything
      // else replays the entry at the clicked height.
      switch (backlog_.HitTest(x, y)) {
        case 3:
          backlogBrowser_.AskPage(BacklogBrowser::kPage);
          return;
        case 1:
          backlogBrowser_.AskPage(-BacklogBrowser::kPage);
          return;
        case 2:
          backlogBrowser_.Capture();
          return;
        default:
          ReplayShownEntry(true, y);
          return;
      }
    default:
      requests_.Click();  // while typing: the rest of the text at once
      return;
  }
}

// Works as Escape: it closes the backlog or stops a running play mode.
bool ScriptEngine::OnRButtonClicked() { return OnKeyDown(VK_ESCAPE, 0); }

bool ScriptEngine::OnKeyDown(int virtualKey, LPARAM keyData) {
  if (messagePanel_->SetVisible(true)) return true;
  // While browsing, every component the GUI manager holds is locked or
  // hidden; a focus left on one would take the browsing keys.
  if (state_ != SEST_BACKLOG && guiManager_ && guiManager_->OnKeyDown(virtualKey)) return true;
  if ((virtualKey == VK_RETURN || virtualKey == VK_ESCAPE) && playControl_.IsRunning()) {
    DebugPrintf("解除\n");
    playControl_.Stop();
    return true;
  }
  switch (state_) {
    case SEST_WAITCLICK:
    case SEST_INLINE_PAUSE:
      switch (virtualKey) {
        case VK_RETURN:
          SetClicked();
          return true;
        case VK_SPACE:
          // Space stops a running play mode first and hides the panel only when none runs. The
          // next key or press then just shows the panel again.
          if (playControl_.IsRunning())
            playControl_.Stop();
          else
            messagePanel_->ToggleVisible();
          return true;
        case VK_PRIOR:
        case VK_UP:
          // A repeated key before the state machine takes the request must not ask twice.
          if (!requests_.BacklogAsked()) {
            requests_.AskBacklog();
            backlogBrowser_.AskRows(-1);
          }
          return true;
        default:
          return false;
      }
    case SEST_PANEL_CHANGE:
      SetState(SEST_PANEL_FINISH);
      return true;
    case SEST_BACKLOG:
      switch (virtualKey) {
        case VK_RETURN:
          ReplayShownEntry(false, 0);
          return true;
        case VK_ESCAPE:
          // Only the state changes here; StepBacklog calls ExitBacklog later, which restores the
          // stage.
          SetState(SEST_BACKLOG_EXIT);
          return true;
        case VK_PRIOR:
        case VK_UP:
          backlogBrowser_.AddRows(-1);
          return true;
        case VK_NEXT:
        case VK_DOWN:
          backlogBrowser_.AddRows(1);
          return true;
        case VK_END:
          backlogBrowser_.AskJump(INT32_MAX);  // the newest entry
          return false;
        case VK_HOME:
          backlogBrowser_.AskJump(0);
          return false;
        default:
          return false;
      }
    default:
      if (virtualKey != VK_RETURN) return false;
      requests_.Click();
      return true;
  }
}

bool ScriptEngine::OnKeyUp(int virtualKey, LPARAM keyData) {
  return guiManager_ != nullptr && guiManager_->OnKeyUp(virtualKey);
}

void ScriptEngine::OnPanicKeyDown() {
  DebugPrintf("ScriptEngine::OnPanicKeyDown() is called.\n");
  playControl_.Stop();
}

// The fixed ids are the panel's own buttons; any other id is passed on as a choice.
void ScriptEngine::HandlerMouseClicked(const std::string& id) {
  DebugPrintf("ScriptEngine::HandlerMouseClicked( %s ) is called.\n", id.c_str());
  if (id == "button00") {
    DebugPrintf("LOAD\n");
    OnGameMenuClicked(GameCommand::kLoad);
  } else if (id == "button01") {
    DebugPrintf("SAVE\n");
    OnGameMenuClicked(GameCommand::kSave);
  } else if (id == "button02") {
    DebugPrintf("LOG\n");
    if (!requests_.BacklogAsked()) {
      backlogBrowser_.AskRows(-1);
      requests_.AskBacklog();
    }
  } else if (id == "button03") {
    const bool autoFace = parameters && parameters->GetPlayMode();
    // This button has two roles: with windFlag_ set and GetPlayMode true it toggles auto, and in
    // the other cases it toggles skip.
    if (windFlag_) {
      DebugPrintf(autoFace ? "WIND : AUTO\n" : "WIND : SKIP\n");
      OnGameMenuClicked(autoFace ? GameCommand::kAutoToggle : GameCommand::kSkipToggle);
    } else {
      DebugPrintf("SKIP\n");
      OnGameMenuClicked(GameCommand::kSkipToggle);
    }
  } else if (id == "button04") {
    DebugPrintf("SYSTEM\n");
    OnGameMenuClicked(GameCommand::kConfig);
  } else {
    choices_.Press(id);
  }
}

void ScriptEngine::ResetPlayMode() {
  // Called for its effect alone: taking the request drops it, so the next text is not rushed.
  requests_.TakeFinishTyping();
  playControl_.Stop();
}

void ScriptEngine::OnGameMenuOpenRequest() {
  DebugPrintf("ScriptEngine::OnGameMenuOpenRequest() is called.\n");
  if (state_ == SEST_BACKLOG) {
    DebugPrintf("\trequest cancelled.\n");
    return;
  }
  // StepTyping sees this request and puts out the rest of the text at once, up to a pause or voice
  // wait, which brings the story to a place where the bar may open.
  requests_.AskFinishTyping();
  playControl_.Stop();
}

void ScriptEngine::OnGameMenuClicked(GameCommand command) {
  const int code = static_cast<int>(command);
  // While browsing, the stage on show may be an old entry's, so no command may save it, leave it
  // or start a play mode on it.
  if (state_ == SEST_BACKLOG) {
    DebugPrintf("ScriptEngine::OnGameMenuClicked( %d ) is called in backlog mode ... ignored.\n", code);
    return;
  }
  DebugPrintf("%d clicked\n", code);
  switch (command) {
    case GameCommand::kAutoOrSkip:
      playControl_.Set(PlayControl::PreferredRun());
      break;
    case GameCommand::kQuickSave:
      QuickSave();
      break;
    case GameCommand::kConfig:
      FinishTransition();
      ShowMenuBar(false);
      // Config silences the story's sound; OnSystemMenuClosed brings it back from the context.
      FadeoutBGM();
      FadeoutSE();
      StopVoice();
      OpenConfigMenu();
      break;
    case GameCommand::kLoad:
      FinishTransition();
      ShowMenuBar(false);
      OpenLoadMenu();
      break;
    case GameCommand::kSave:
      FinishTransition();
      ShowMenuBar(false);
      OpenSaveMenu();
      break;
    case GameCommand::kSkipToggle:
      messagePanel_->SetVisible(true);
      playControl_.Toggle(PlayMode::kSkip);
      break;
    case GameCommand::kAutoToggle:
      messagePanel_->SetVisible(true);
      playControl_.Toggle(PlayMode::kAuto);
      break;
    case GameCommand::kHidePanel:
      // Unlike the Space key, this command stops the play mode and toggles the panel in one go.
      if (playControl_.IsRunning()) playControl_.Stop();
      messagePanel_->ToggleVisible();
      break;
    default:
      break;
  }
}

void ScriptEngine::OnSystemMenuClosed() {
  DebugPrintf("ScriptEngine::OnSystemMenuClosed() is called.\n");
  // The context still holds the sound the story had, so applying it needs no separate record of
  // what was faded.
  if (context_) context_->ApplySound(this);
  ShowMenuBar(true);
}

void ScriptEngine::PropertyChanged() {
  messagePanel_->ApplySettings();
  if (windFlag_) messagePanel_->RefreshLayout();
}

void ScriptEngine::UpdateFrame() {
  if (sound_.VoiceEnded()) StopLipSync();
  // Faces move only with a stage present, animation switched on and a state that FacesAnimate
  // accepts; UpdateEffect below runs regardless.
  if (currentStage_ != nullptr && parameters != nullptr && parameters->GetAnimation() && FacesAnimate(state_))
    currentStage_->UpdateAnimation();
  UpdateEffect();
}
