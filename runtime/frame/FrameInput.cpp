/*
 * Carries out the window procedure's mouse, cursor, mute and hiding work on state shared with the
 * rest of the program. Mouse messages restart idleCounter through NoteMouseActivity, and
 * UpdateCursorVisibility reads it to show or hide the cursor. Muting and hiding are separate
 * steps: the caller pairs them and keeps inTray itself.
 */
#include "runtime/frame/FrameInput.h"

#include "platform/DebugOutput.h"
#include "platform/Window.h"
#include "runtime/display/CDirectDraw.h"
#include "runtime/movie/CMovie.h"
#include "runtime/base/Clocks.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/stores/Parameters.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/display/ScreenMode.h"
#include "runtime/scene/SystemMenu.h"
#include "runtime/frame/quillmoFD.h"

namespace {
bool MoviePlayerPlaying() { return moviePlayer != nullptr && moviePlayer->playing; }
void StopMoviePlayer() {
  if (moviePlayer != nullptr) moviePlayer->Interrupt();
}
}  // namespace
bool (*isMoviePlaying)() = &MoviePlayerPlaying;
void (*stopMovie)() = &StopMoviePlayer;

namespace {
constexpr uint32_t kIdleTicks = 300;
// DirectSound counts volume in hundredths of a decibel, so this is -100 dB, its minimum.
constexpr int32_t kSilence = -10000;
bool MoviePlaying() { return isMoviePlaying != nullptr && isMoviePlaying(); }
}  // namespace

void DispatchMouseAction(int x, int y, int button, int moved) {
  if (!windowActive) return;
  // The window hands over frame coordinates in full screen too (the platform
  // maps its letter-boxing), so no full-screen offset is taken off here.
  bool taken = false;
  // The overlay is asked first, and the scene gets the action only if the overlay did not take it.
  if (systemMenu != nullptr) taken = systemMenu->OnMouseAction(x, y, button, moved != 0);
  if (!taken && currentScene != nullptr) currentScene->OnMouseAction(x, y, button, moved != 0);
  if (!MoviePlaying() && directDraw != nullptr && directDraw->IsInitialised()) directDraw->Present(false, false);
}

// The 300 ticks are the three seconds promised in the header, so one tick is 10 ms.
void NoteMouseActivity() { SetClock(idleCounter, kIdleTicks); }

void UpdateCursorVisibility() {
  if (mainWindow == nullptr) return;
  if (idleCounter.load() != 0) {
    if (cursorHidden) {
      mainWindow->ShowCursor(true);
      cursorHidden = false;
    }
    return;
  }
  // Hiding needs full screen, a run-out counter and no overlay; cursorHidden keeps ShowCursor to
  // actual changes.
  if (screenModeObject != nullptr && screenModeObject->IsFullScreen() && !cursorHidden && systemMenu == nullptr) {
    mainWindow->ShowCursor(false);
    cursorHidden = true;
  }
}

bool IsCursorHidden() { return cursorHidden; }

// A flag and not a count: minimising and the panic key share it, and one restore undoes both. It
// is set even without a device.
void MutePrimaryBuffer() {
  if (primaryMuted) return;
  DebugPrintf("プライマリサウンドバッファをミュートします.\n");
  if (soundDevice != nullptr && soundDevice->HasPrimary()) soundDevice->SetPrimaryVolume(kSilence);
  primaryMuted = true;
}

void RestorePrimaryVolume() {
  if (!primaryMuted) return;
  DebugPrintf("プライマリサウンドバッファの音量を復元します.\n");
  if (soundDevice != nullptr && soundDevice->HasPrimary()) soundDevice->SetPrimaryVolume(soundDevice->GetSavedVolume());
  primaryMuted = false;
}

int GetPanicKeyCode() { return VK_BACK; }

void AddTrayIcon() {}

void HideToTray() {
  if (mainWindow != nullptr) mainWindow->Show(SW_HIDE);
  AddTrayIcon();
}

void RestoreFromTray() {
  if (mainWindow == nullptr) return;
  mainWindow->Show(SW_RESTORE);
  mainWindow->BringToFront();
  mainWindow->PostMessage(WM_PAINT, 0, 0);
}
