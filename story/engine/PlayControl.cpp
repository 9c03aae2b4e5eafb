/*
 * Keeps the play mode and decides on each call whether the story skips; the mode alone does not
 * settle it, as permission, window focus and Ctrl also count.
 */
#include "story/engine/PlayControl.h"

#include "platform/DebugOutput.h"
#include "platform/Window.h"
#include "runtime/display/MainWindow.h"
#include "runtime/display/ScreenSaverController.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/stores/Parameters.h"

void PlayControl::Reset() {
  mode_ = PlayMode::kNormal;
  skipAllowed_ = true;
}

void PlayControl::Set(PlayMode mode) {
  // Setting the current mode again leaves the screen saver untouched.
  if (mode == mode_) return;
  if (mode_ != PlayMode::kNormal) DebugPrintf("setPlayMode()\n");
  mode_ = mode;
  if (screenSaverController == nullptr) return;
  // Auto and skip runs are never broken by the screen saver.
  if (mode != PlayMode::kNormal)
    screenSaverController->SetActive(false);
  else if (!(parameters && parameters->GetScreenMode()))
    screenSaverController->SetActive(screenSaverController->WasEnabled());
}

PlayMode PlayControl::PreferredRun() {
  return parameters && parameters->GetPlayMode() ? PlayMode::kAuto : PlayMode::kSkip;
}

bool PlayControl::IsSkipping() const {
  if (!skipAllowed_) return false;
  const bool foreground = mainWindow != nullptr && mainWindow->HasFocus();
  if (!foreground && !(parameters && parameters->GetProgressInBackground())) return false;
  if (mode_ == PlayMode::kSkip) return true;
  if (mainWindow == nullptr || !mainWindow->IsKeyDown(VK_CONTROL)) {
    // Letting go of Ctrl makes the next press count; a press held over from the window's
    // activation does not.
    ctrlHeldAtActivation = false;
    return false;
  }
  // Background progress lets skip mode run, but not Ctrl.
  return foreground && !ctrlHeldAtActivation;
}
